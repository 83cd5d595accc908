/*
 * Moves the given texts into the exception; with one argument, MessageUtf8() stays empty.
 */
#include "platform/classes/Exception.h"

#include <utility>

Exception::Exception(std::string message) : message_(std::move(message)) {}

Exception::Exception(std::string message, std::string messageUtf8)
    : message_(std::move(message)), messageUtf8_(std::move(messageUtf8))
{
}
