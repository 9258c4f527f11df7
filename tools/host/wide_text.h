// Hex text to and from SystemC's unsigned fixed-point numbers, whose bits the
// library copies to and from its wide ports.
#pragma once

#include <string>

#include <systemc>

// The bit pattern of the hex digits (4 bits per digit), as an integer-only value.
sc_dt::sc_ufix HexToUfix(const std::string& digits);
// A decimal number (its digits, how many of them follow the point, and its sign)
// times 2^shift, truncated toward zero, exactly, as the low width bits of its two's
// complement. A width of 0 or less takes as many bits as the value needs (one
// more for a sign).
sc_dt::sc_ufix DecimalToUfix(const std::string& digits, int decimals, bool negative, int width, int shift);
// "0x" and (width + 3) / 4 upper-case digits of the low width bits.
std::string UfixToHex(const sc_dt::sc_ufix& value, int width);
// The low width bits as an exact decimal: unsigned when signedBits is 0, else
// read as a signed number of signedBits bits (as the library's formatter reads a
// signed port); divided by 2^fractionBits, with no trailing zeros after a point.
std::string UfixToDecimal(const sc_dt::sc_ufix& value, int width, int signedBits, int fractionBits);
// A zero of the given width, ready to be read into.
sc_dt::sc_ufix ZeroUfix(int width);
