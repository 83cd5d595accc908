#pragma once

#include <exception>
#include <string>

// The root of the exceptions that the platform raises and that the
// application's message handling shows in the error box. Every failure the
// program reports travels as one of these; anything else is a bug.
//
// The message is in code page 1250, like every text of the platform. One
// that names something 1250 cannot hold (a file's name, say) carries the
// same text in UTF-8 beside it, whole, for the boxes that show Unicode; its
// 1250 message then stands for those characters with escapes.
class Exception : public std::exception {
public:
    explicit Exception(std::string message);
    Exception(std::string message, std::string messageUtf8);

    const std::string& Message() const noexcept { return message_; }
    // The message in UTF-8 where one was given, else empty.
    const std::string& MessageUtf8() const noexcept { return messageUtf8_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
    std::string messageUtf8_;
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

// A file that cannot be opened or read.
class EFOpenError : public Exception {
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
