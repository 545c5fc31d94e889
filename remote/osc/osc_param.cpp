/*
 * Decodes the pieces of an OSC datagram. ReadPaddedString finds a NUL-terminated text and checks
 * its zero padding up to a 4-byte boundary. The Read functions of OscInt32 and OscFloat32 turn 4
 * big-endian bytes into a value. Each reader sets `consumed` to how far the caller must advance.
 * The OscParam base gives every conversion a throwing default, so each argument class overrides
 * only the conversions its kind offers.
 */
#include "osc/osc_param.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace vemo::osc {

namespace {

std::uint32_t ReadBigEndian32(const std::uint8_t* data)
{
    // Assembled byte by byte, so the result is the same on hosts of either byte order.
    return (std::uint32_t(data[0]) << 24) | (std::uint32_t(data[1]) << 16) | (std::uint32_t(data[2]) << 8)
        | std::uint32_t(data[3]);
}

} // namespace

std::string_view ReadPaddedString(const std::uint8_t* data, std::size_t count, std::size_t& consumed)
{
    // The text ends in the first 4-byte word holding a NUL: look at whole words first, then at the
    // bytes of a last word the buffer cuts short.
    std::size_t length = 0;
    // The count rounded down to a multiple of 4, e.g. 10 gives 8; the bytes past it are left to
    // the byte scan below.
    const std::size_t wholeWords = count & ~std::size_t(3);
    for (; length < wholeWords; length += 4) {
        std::uint32_t word = 0;
        std::memcpy(&word, data + length, 4);
        // The usual zero-byte test: it is nonzero exactly when some byte of the word is 0,
        // whatever order memcpy put the bytes in.
        if (((word - 0x01010101U) & ~word & 0x80808080U) != 0) {
            break;
        }
    }
    // Finds the NUL's byte within the word the test stopped at, or searches the tail that is
    // shorter than a word.
    while (length < count && data[length] != 0) {
        ++length;
    }
    if (length == count) {
        throw std::runtime_error("OSC string is larger than buffer during read of null terminator.");
    }
    const std::string_view text(reinterpret_cast<const char*>(data), length);
    // The text plus its NUL, rounded up to 4: length 3 gives 4, length 4 gives 8, length 5 gives
    // 8.
    const std::size_t padded = (length + 4) & ~std::size_t(3);
    if (padded > count) {
        throw std::runtime_error("The OSC string " + std::string(text) + " is larger than buffer while zero padding.");
    }
    for (std::size_t i = length + 1; i < padded; ++i) {
        if (data[i] != 0) {
            throw std::runtime_error("The OSC string " + std::string(text)
                + " does not contain proper pad to extend the string to a multiple of 4.");
        }
    }
    consumed = padded;
    return text;
}

std::string OscParam::toString() const
{
    throw std::runtime_error("Parameter does not convert to string.");
}

// OscString overrides neither number conversion, so its toInt32 and toFloat32 end here and throw.
std::int32_t OscParam::toInt32() const
{
    throw std::runtime_error("Parameter does not convert to int32.");
}

float OscParam::toFloat32() const
{
    throw std::runtime_error("Parameter does not convert to float32.");
}

OscInt32 OscInt32::Read(const std::uint8_t* data, std::size_t count, std::size_t& consumed)
{
    if (count < 4) {
        throw std::runtime_error("Cannot read OSC Param of type int32 in less than four bytes.");
    }
    consumed = 4;
    return OscInt32(static_cast<std::int32_t>(ReadBigEndian32(data)));
}

std::string OscInt32::toString() const
{
    return std::to_string(value_);
}

OscFloat32 OscFloat32::Read(const std::uint8_t* data, std::size_t count, std::size_t& consumed)
{
    if (count < 4) {
        throw std::runtime_error("Cannot read OSC Param of type float32 in less than four bytes.");
    }
    consumed = 4;
    return OscFloat32(std::bit_cast<float>(ReadBigEndian32(data)));
}

std::string OscFloat32::toString() const
{
    // Large enough for the longest fixed form of a float: 39 digits, sign, point and 6 decimals.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value_, std::chars_format::fixed, 6);
    return std::string(text, result.ptr);
}

} // namespace vemo::osc
