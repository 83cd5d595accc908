# The hardening Debian builds its own packages with (dpkg-buildflags with
# every hardening feature on), for the Linux program and everything built
# beside it: fortified string and memory functions, stack protection and
# stack-clash probes, control-flow protection, format-string warnings as
# errors, a read-only relocation table bound at start-up, and a
# position-independent executable.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
# Only where the processor and the compiler have them: both are x86 features
# here.
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "ODEJ_HAS${flag}" result)
  check_cxx_compiler_flag(${flag} ${result})
  if(${result})
    add_compile_options(${flag})
  endif()
endforeach()

# The fortified functions check only what the optimiser has worked out, so
# glibc warns (an error here) when they are asked for without optimising.
# AddressSanitizer checks the same calls itself and does not work with them.
# A builder who names a level of their own keeps it.
if(NOT ODEJ_SANITIZE AND NOT ODEJ_FUZZ AND NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()

add_link_options(-Wl,-z,relro -Wl,-z,now)

check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
