#pragma once

#include <exception>
#include <string>

// The root of the exceptions that the platform raises and that the
// application's message handling shows in the error box. Every failure the
// program reports travels as one of these; anything else is a bug.
class Exception : public std::exception {
public:
    explicit Exception(std::string message);

    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// The family members. Each only names a kind of failure, so that callers and
// tests can tell them apart; the message says what went wrong.

// The process ran out of graphics handles (or memory for a graphics object).
class EOutOfResources : public Exception {
    using Exception::Exception;
};

// An operation that the object's current state does not allow, such as
// drawing on a canvas that has no device context.
class EInvalidOperation : public Exception {
    using Exception::Exception;
};

// Picture data that is not valid or not supported.
class EInvalidGraphic : public Exception {
    using Exception::Exception;
};

// A stream that ended before the data it was asked for.
class EReadError : public Exception {
    using Exception::Exception;
};

// A resource that the executable does not carry.
class EResNotFound : public Exception {
    using Exception::Exception;
};

// An assignment between two kinds of object that cannot take each other.
class EConvertError : public Exception {
    using Exception::Exception;
};
