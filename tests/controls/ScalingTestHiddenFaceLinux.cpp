// The main window in another face than the one its layout was made in, at
// every density: fontconfig is told to hide URW Gothic, and the window font
// falls to whatever face it likes best instead. Fontconfig reads its
// configuration once a process, so each case runs this binary again under
// a configuration of its own.

#include "tests/controls/ScalingTestShownLayout.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Set in the process that a case starts for itself.
constexpr const char* childVariable = "ODEJ_SCALING_FACE_HIDDEN";

// The system's own font configuration, less URW Gothic.
constexpr const char* configWithoutUrwGothic = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
  <selectfont>
    <rejectfont>
      <pattern><patelt name="family"><string>URW Gothic</string></patelt></pattern>
    </rejectfont>
  </selectfont>
</fontconfig>
)";

struct ChildRun {
    int status = -1;
    std::string output;
};

// Runs this test binary again for one test, with fontconfig reading the
// given configuration.
ChildRun runInChild(const std::string& testName, const std::string& configFile)
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        if (entry.rfind("FONTCONFIG_FILE=", 0) != 0 && entry.rfind("GTEST_", 0) != 0) {
            environment.push_back(entry);
        }
    }
    environment.push_back("FONTCONFIG_FILE=" + configFile);
    environment.push_back(std::string(childVariable) + "=1");
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=" + testName;
    char* argv[] = {program.data(), filter.data(), nullptr};

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    ChildRun run;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        run.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeEnds[0]);
    if (spawned == 0) {
        waitpid(pid, &run.status, 0);
    }
    return run;
}

// A folder of the test's own, removed with it.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "odej-scaling-XXXXXX");
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class ScalingWithoutUrwGothic : public ::testing::TestWithParam<int> {
protected:
    // Runs the case in a process of its own, unless this is that process.
    void runInItsOwnProcess()
    {
        const TemporaryFolder folder;
        ASSERT_FALSE(folder.path().empty()) << "no folder for the font configuration";
        const std::filesystem::path config = folder.path() / "fonts.conf";
        std::ofstream(config) << configWithoutUrwGothic;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const ChildRun run =
            runInChild(std::string(test->test_suite_name()) + "." + test->name(), config);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
        // Run, and not filtered away.
        EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
    }
};

std::string densityName(const ::testing::TestParamInfo<int>& info)
{
    return "Dpi" + std::to_string(info.param);
}

} // namespace

TEST_P(ScalingWithoutUrwGothic, EveryCaptionHoldsItsTextAndTheLayoutFollowsOneScale)
{
    if (std::getenv(childVariable) == nullptr) {
        runInItsOwnProcess();
        return;
    }
    scaling_test::checkShownLayout(GetParam(), scaling_test::Face::UrwGothicHidden);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScalingWithoutUrwGothic, ::testing::Values(96, 120, 144, 192),
                         densityName);
