// What a model-backed cell class declares as data: its model library, its
// parameters (netlist name, the name the model knows, how it is passed, the
// default), the order in which the model receives them, and its ports (role,
// width, what an unconnected input reads). Node_ZMOD walks the tables; a cell
// class then holds its tables, its label and a one-line CreatePorts.
#pragma once

#include <cstddef>
#include <utility>

namespace Sim {
namespace ModelCell {

// How a parameter reaches the model: a text (the holder's text, or its number in
// decimal when the text is empty) or an integer (the holder's number, 0 when the
// netlist gave a text).
enum class Pass { Text, Integer };

struct ParamRow {
  const char* netlistName;
  const char* modelName;
  Pass pass;
  // The holder's preset: the text when defaultText is not null, else the number.
  int defaultNumber;
  const char* defaultText;
};

// A parameter passed under its own name.
constexpr ParamRow Text(const char* name, const char* defaultText) { return {name, name, Pass::Text, 0, defaultText}; }
constexpr ParamRow Integer(const char* name, int defaultNumber) {
  return {name, name, Pass::Integer, defaultNumber, nullptr};
}
// A parameter the model knows under another name.
constexpr ParamRow TextAs(const char* netlistName, const char* modelName, const char* defaultText) {
  return {netlistName, modelName, Pass::Text, 0, defaultText};
}
constexpr ParamRow IntegerAs(const char* netlistName, const char* modelName, int defaultNumber) {
  return {netlistName, modelName, Pass::Integer, defaultNumber, nullptr};
}

// A port width: fixed bits, one parameter's number, or the product of two
// parameters' numbers (parameters named by their netlist names).
struct Width {
  int bits;
  const char* parameter;
  const char* factor;
};
constexpr Width Bits(int bits) { return {bits, nullptr, nullptr}; }
constexpr Width WidthOf(const char* parameter) { return {0, parameter, nullptr}; }
constexpr Width ProductOf(const char* parameter, const char* factor) { return {0, parameter, factor}; }

enum class Role { Clock, Input, Output };

struct PortRow {
  const char* name;
  Role role;
  Width width;
  int unconnected; // inputs only: one of the Unconnected kinds (port_in.h)
};

constexpr PortRow Clock(const char* name) { return {name, Role::Clock, Bits(1), 0}; }
constexpr PortRow Input(const char* name, Width width, int unconnected) {
  return {name, Role::Input, width, unconnected};
}
constexpr PortRow Output(const char* name, Width width) { return {name, Role::Output, width, 0}; }

// A pointer and a count, so that tables may be arrays or vectors built at run time.
template <typename T>
struct Span {
  const T* rows = nullptr;
  size_t count = 0;

  constexpr Span() = default;
  constexpr Span(const T* r, size_t n) : rows(r), count(n) {}
  template <size_t N>
  constexpr Span(const T (&array)[N]) : rows(array), count(N) {} // NOLINT: arrays convert freely
  template <typename Vector, typename = decltype(std::declval<const Vector&>().data())>
  Span(const Vector& vector) : rows(vector.data()), count(vector.size()) {} // NOLINT

  const T* begin() const { return rows; }
  const T* end() const { return rows + count; }
};

struct Tables {
  const char* library;       // model library name, without directory or suffix
  Span<ParamRow> parameters; // in read order
  // Netlist names in the order the model receives them; empty: the read order.
  // A parameter left out is read but not passed.
  Span<const char*> passOrder;
  Span<PortRow> ports; // clocks, inputs, outputs in declaration order
};

} // namespace ModelCell
} // namespace Sim
