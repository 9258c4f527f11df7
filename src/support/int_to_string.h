#pragma once

#include <string>

// Decimal text of an integer, as printf "%d" writes it.
std::string IntToString(int value);
