#pragma once
// Failures of the run-time layer and of the program: one root class with a message.
// The names are global, as the program's code expects them.
#include "String.h"

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(String message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const String& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    String message_;
    std::string utf8_;
};

#define RTL_EXCEPTION(Name, Base)                                  \
    class Name : public Base {                                     \
    public:                                                        \
        using Base::Base;                                          \
    };

RTL_EXCEPTION(EConvertError, Exception)
RTL_EXCEPTION(EInOutError, Exception)
RTL_EXCEPTION(EStreamError, Exception)
RTL_EXCEPTION(EFOpenError, EStreamError)
RTL_EXCEPTION(EFCreateError, EStreamError)
RTL_EXCEPTION(EDatabaseError, Exception)
RTL_EXCEPTION(EOverflow, Exception)

#undef RTL_EXCEPTION

