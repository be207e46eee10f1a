#pragma once

#include <stdexcept>
#include <string>

// The error classes of the class library. Only file operations, conversions and the like raise
// them; the program's own logic reports through events, boxes and the log. The application
// object shows any of them in its general error box (platform/gui/application.h).
class Exception : public std::runtime_error
{
public:
    explicit Exception(const std::string &message) : std::runtime_error(message) {}
};

// A file or disk operation failed (reading, writing, a folder that cannot be made).
class EInOutError : public Exception
{
public:
    using Exception::Exception;
};

// A file cannot be opened.
class EFOpenError : public Exception
{
public:
    using Exception::Exception;
};

// A file cannot be created or opened for writing.
class EFCreateError : public Exception
{
public:
    using Exception::Exception;
};

// A text cannot be read as a number, date or time.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};
