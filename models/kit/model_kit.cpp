#include "kit/model_kit.h"

#include <cctype>
#include <climits>

namespace ModelKit {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

bool ParseDecimal(std::string_view text, int* value) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative)
    ++i;
  if (i == text.size())
    return false;
  int64_t number = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9')
      return false;
    number = number * 10 + (text[i] - '0');
    if (number > int64_t(INT_MAX) + 1)
      return false;
  }
  number = negative ? -number : number;
  if (number > INT_MAX || number < INT_MIN)
    return false;
  *value = static_cast<int>(number);
  return true;
}

void Parameters::SetText(const char* name, const char* text) {
  if (name != nullptr)
    values_[name] = Value{true, text != nullptr ? text : "", 0};
}

void Parameters::SetInteger(const char* name, int value) {
  if (name != nullptr)
    values_[name] = Value{false, std::string(), value};
}

bool Parameters::Has(std::string_view name) const { return values_.find(name) != values_.end(); }

std::string Parameters::Text(std::string_view name, const char* fallback) const {
  const auto found = values_.find(name);
  if (found == values_.end())
    return fallback;
  return found->second.isText ? found->second.text : std::to_string(found->second.number);
}

int Parameters::Integer(std::string_view name, int fallback) const {
  const auto found = values_.find(name);
  if (found == values_.end())
    return fallback;
  if (!found->second.isText)
    return found->second.number;
  int number = 0;
  return ParseDecimal(found->second.text, &number) ? number : fallback;
}

bool Parameters::TextIs(std::string_view name, const char* expected, const char* fallback) const {
  return EqualsIgnoringCase(Text(name, fallback), expected);
}

int Port::Level() const {
  if ((value.x_word(0) & 1u) != 0)
    return -1;
  return static_cast<int>(value.word(0) & 1u);
}

Port& Ports::Declare(const char* name, int connected, int width) {
  Port& port = Use(name, width);
  if (!port.declared) {
    port.declared = true;
    const int w = width < 1 ? 1 : width;
    if (port.width != w) {
      port.width = w;
      port.value.resize(static_cast<unsigned>(w));
      port.value = 0u;
    }
  }
  if (connected != 0)
    port.connected = true;
  return port;
}

Port* Ports::Find(std::string_view name) {
  const auto found = ports_.find(name);
  return found != ports_.end() ? &found->second : nullptr;
}

Port& Ports::Use(std::string_view name, int width) {
  if (Port* port = Find(name))
    return *port;
  Port& port = ports_[std::string(name)];
  port.name = std::string(name);
  port.width = width < 1 ? 1 : width;
  port.value.resize(static_cast<unsigned>(port.width));
  return port;
}

int Cell::AddStringParameter(const char* name, const char* text) {
  params_.SetText(name, text);
  return 0;
}

int Cell::AddIntegerParameter(const char* name, int value) {
  params_.SetInteger(name, value);
  return 0;
}

int Cell::AddPortInformation(const char* name, int connected, int width) {
  if (name == nullptr)
    return 1;
  ports_.Declare(name, connected, width);
  return 0;
}

void Cell::EnsureBuilt() {
  if (built_)
    return;
  built_ = true;
  Build();
}

int Cell::InitModel() {
  EnsureBuilt();
  return 0;
}

int Cell::SetPortValue(const char* name, const NUVO_UINTEGER* value) {
  Port* port = name != nullptr ? ports_.Find(name) : nullptr;
  if (port == nullptr || value == nullptr)
    return 1;
  port->value = *value; // keeps the port's width
  return 0;
}

// Clock levels are remembered after the step, so that the next evaluation can
// tell a rising edge from a level that was already high.
int Cell::EvaluateModel() {
  EnsureBuilt();
  Step();
  for (auto& entry : ports_.All())
    entry.second.previousLevel = entry.second.Level();
  return 0;
}

const NUVO_UINTEGER* Cell::GetPortValue(const char* name) {
  Port* port = name != nullptr ? ports_.Find(name) : nullptr;
  return port != nullptr ? &port->value : nullptr;
}

uint32_t Cell::GetPortWord(const char* name) {
  const NUVO_UINTEGER* value = GetPortValue(name);
  return value != nullptr ? value->word(0) : 0u;
}

int Cell::SetPortWord(const char* name, uint32_t value) {
  const NUVO_UINTEGER word(value, 32);
  return SetPortValue(name, &word);
}

Port& Cell::Output(const char* name, int width) {
  Port& port = ports_.Use(name, width);
  port.value = 0u;
  return port;
}

NUVO_UINTEGER Cell::Read(const Port& input, int64_t idle) const {
  if (input.connected)
    return input.value;
  NUVO_UINTEGER value(0u, input.width);
  if (idle == kIdleUndefined) {
    value.set_all_x();
  } else if (idle == kIdleOnes) {
    for (int i = 0; i < value.num_words(); ++i)
      value.set_word(i, ~0u);
  } else {
    value.set_word(0, static_cast<uint32_t>(idle));
  }
  value.mask_top_word();
  return value;
}

int Cell::ReadBit(const Port& input, int idle) const { return input.connected ? input.Level() : idle; }

ZmodHandle HandleTable::Create() {
  std::unique_ptr<Cell> cell = factory_();
  if (cell == nullptr)
    return 0;
  cells_.push_back(std::move(cell));
  const ZmodHandle handle = static_cast<ZmodHandle>(cells_.size());
  cells_.back()->SetHandle(handle);
  return handle;
}

Cell* HandleTable::Find(ZmodHandle handle) const {
  if (handle <= 0 || static_cast<size_t>(handle) > cells_.size())
    return nullptr;
  return cells_[static_cast<size_t>(handle) - 1].get();
}

void HandleTable::Delete(ZmodHandle handle) {
  if (Find(handle) != nullptr)
    cells_[static_cast<size_t>(handle) - 1].reset();
}

ZmodHandle CreateEntry(HandleTable& table) noexcept {
  try {
    return table.Create();
  } catch (...) {
    return 0;
  }
}

int DeleteEntry(HandleTable& table, ZmodHandle handle) noexcept {
  try {
    if (table.Find(handle) == nullptr)
      return 1;
    table.Delete(handle);
    return 0;
  } catch (...) {
    return 1;
  }
}

} // namespace ModelKit
