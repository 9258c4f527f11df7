/*
 * Holds the out-of-line part of the model kit: strict decimal parsing, parameter storage, port
 * lookup and creation, the slow paths of a cell's entry calls, and the handle table. Parameters
 * keeps each value as text or integer and converts it on request, reporting a bad number once per
 * name. Ports::Use makes a port, Declare fixes its width and connection, and Find(const char*)
 * fills the pointer-slot table that the inline Ports::Remembered reads. The cell methods here set
 * stepNeeded_ and portChanges_, which the inline evaluation reads.
 */
#include "kit/model_kit.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

namespace ModelKit {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The cast to unsigned char keeps a negative char from reaching tolower, which is undefined
    // for negative values other than EOF.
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
  // Rejects both "" and a lone "-".
  if (i == text.size())
    return false;
  int64_t number = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9')
      return false;
    number = number * 10 + (text[i] - '0');
    // Stopping just above INT_MAX + 1 keeps the int64 from overflowing, while still letting
    // "-2147483648" through to become INT_MIN; "2147483648" passes this check and fails the range
    // test after the sign.
    if (number > int64_t(INT_MAX) + 1)
      return false;
  }
  number = negative ? -number : number;
  if (number > INT_MAX || number < INT_MIN)
    return false;
  *value = static_cast<int>(number);
  return true;
}

bool ParseDecimal(std::string_view text, NUVO_UINTEGER* value) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view digits = negative ? text.substr(1) : text;
  if (digits.empty())
    return false;
  // Every digit is checked before any word is written, so a rejected text leaves *value as it was.
  for (const char c : digits) {
    if (c < '0' || c > '9')
      return false;
  }
  // Word by word, low word first: n := n * 10 + digit, bits beyond the width dropped.
  std::vector<uint32_t> words(static_cast<size_t>(value->num_words()), 0u);
  // Each digit multiplies every word by 10 and adds the carry; a carry out of the top word is
  // dropped, which cuts the number to width. For example, "4294967296" in two words gives {0, 1}.
  for (const char c : digits) {
    uint64_t carry = static_cast<uint64_t>(c - '0');
    for (uint32_t& word : words) {
      const uint64_t product = uint64_t(word) * 10u + carry;
      word = static_cast<uint32_t>(product);
      carry = product >> 32;
    }
  }
  if (negative) { // two's complement: invert and add one
    uint64_t carry = 1;
    for (uint32_t& word : words) {
      // For example, "-1" in one word: 1 becomes 0xFFFFFFFE, plus one gives 0xFFFFFFFF; "-0" wraps
      // back to all zeros.
      const uint64_t sum = uint64_t(~word) + carry;
      word = static_cast<uint32_t>(sum);
      carry = sum >> 32;
    }
  }
  *value = 0u;
  for (size_t i = 0; i < words.size(); ++i)
    value->set_word(static_cast<int>(i), words[i]);
  return true;
}

void Parameters::SetText(const char* name, const char* text) {
  // A null name is ignored and a null text is stored as empty; a later call for the same name
  // replaces the value, whatever its kind.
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
  // An integer is shown in decimal, so 42 reads as "42".
  return found->second.isText ? found->second.text : std::to_string(found->second.number);
}

int Parameters::Integer(std::string_view name, int fallback) const {
  const auto found = values_.find(name);
  if (found == values_.end())
    return fallback;
  if (!found->second.isText)
    return found->second.number;
  int number = 0;
  if (ParseDecimal(found->second.text, &number))
    return number;
  // The text is reported at most once per name, then the fallback is answered.
  ReportNotANumber(name, found->second.text);
  return fallback;
}

bool Parameters::Number(std::string_view name, int width, NUVO_UINTEGER* value) const {
  const auto found = values_.find(name);
  if (found == values_.end())
    return false;
  // The parsed value is built at the requested width, so ParseDecimal cuts it to that width.
  NUVO_UINTEGER number(0u, width);
  if (!found->second.isText) {
    number = NUVO_UINTEGER(static_cast<uint32_t>(found->second.number), 32);
    if (found->second.number < 0) {
      for (int i = 1; i < number.num_words(); ++i)
        number.set_word(i, ~0u);
    }
    *value = number;
    return true;
  }
  const std::string& text = found->second.text;
  // Empty or "UNUSED" in any case counts as absent and is not reported.
  if (text.empty() || EqualsIgnoringCase(text, "UNUSED"))
    return false;
  if (!ParseDecimal(text, &number)) {
    ReportNotANumber(name, text);
    return false;
  }
  *value = number;
  return true;
}

void Parameters::ReportNotANumber(std::string_view name, const std::string& text) const {
  // emplace fails for a name already reported, which keeps each report to one line.
  if (!reported_.emplace(name).second)
    return;
  std::printf("%s: parameter %.*s is \"%s\", not a decimal number; its default is used\n", owner_.c_str(),
              static_cast<int>(name.size()), name.data(), text.c_str());
  std::fflush(stdout);
}

bool Parameters::TextIs(std::string_view name, const char* expected, const char* fallback) const {
  return EqualsIgnoringCase(Text(name, fallback), expected);
}

void Port::ShowWideCount(int64_t count) {
  NUVO_UINTEGER wide(0u, value.width());
  // Words 0 and 1 take the count's low and high 32 bits, so 2^32 + 5 gives {5, 1}; Show writes
  // only when the result differs.
  wide.set_word(0, static_cast<uint32_t>(count));
  wide.set_word(1, static_cast<uint32_t>(static_cast<uint64_t>(count) >> 32));
  Show(wide);
}

Port& Ports::Declare(const char* name, int connected, int width) {
  Port& port = Use(name, width);
  PortDetails& details = Details(port);
  // Only the first declaration sets the width; a change of width resets the value to 0 and
  // refreshes the level.
  if (!details.declared) {
    details.declared = true;
    const int w = width < 1 ? 1 : width;
    if (port.width != w) {
      port.width = w;
      port.value.resize(static_cast<unsigned>(w));
      port.value = 0u;
      port.Refresh();
    }
  }
  // A connection is only ever set here, never cleared.
  if (connected != 0)
    port.connected = true;
  return port;
}

Port* Ports::Find(const char* name) {
  if (name == nullptr)
    return nullptr;
  const size_t slot = Slot(name);
  Port& remembered = kept_[static_cast<uint8_t>(remembered_[slot]) & ~kReadLetterByLetter];
  if (&remembered != kept_.data() && Confirms(remembered, name))
    return &remembered;
  Port* port = Find(std::string_view(name));
  if (port == nullptr)
    return nullptr;
  const uintptr_t address = reinterpret_cast<uintptr_t>(port);
  const uintptr_t first = reinterpret_cast<uintptr_t>(kept_.data());
  // Only ports in kept_ can be named by a slot's byte; ports in more_ are found through the map
  // every time.
  if (address >= first && address < first + kept_.size() * sizeof(Port)) {
    const size_t index = (address - first) / sizeof(Port);
    // The flag marks slots whose 16 bytes may cross a page or start at null: slot 0 and slots 2040
    // and above.
    remembered_[slot] = static_cast<int8_t>(index | (ReadsAtOnce(slot) ? 0 : kReadLetterByLetter));
  }
  return port;
}

Port* Ports::Find(std::string_view name) {
  const auto found = ports_.find(name);
  return found != ports_.end() ? found->second : nullptr;
}

Port& Ports::Use(std::string_view name, int width) {
  if (Port* port = Find(name))
    return *port;
  // Within the reserve, so that no port moves.
  const bool kept = kept_.size() <= kRememberedPorts;
  Port& port = kept ? kept_.emplace_back() : more_.emplace_back();
  if (kept)
    keptDetails_.emplace_back();
  ports_[std::string(name)] = &port;
  // Details finds the entry by the port's address, so it must follow the port's placement.
  Details(port).name = std::string(name);
  port.SetHead(name);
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
  // A declaration can change which inputs are connected, so it makes a Step due and bumps the
  // count that PortChanges reports.
  stepNeeded_ = true;
  ++portChanges_;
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

int Cell::SetPortValue(const char* name, const NUVO_UINTEGER* value) { return KitSetPortValue(name, value); }

int Cell::EvaluateModel() { return KitEvaluateModel(); }

const NUVO_UINTEGER* Cell::GetPortValue(const char* name) { return KitGetPortValue(name); }

int Cell::SetFound(const char* name, const NUVO_UINTEGER* value) {
  Port* port = ports_.Find(name);
  // An unknown name or a null value is refused with 1.
  if (port == nullptr || value == nullptr)
    return 1;
  port->Store(*value);
  NoteSend(*port);
  return 0;
}

const NUVO_UINTEGER* Cell::GetFound(const char* name) {
  const Port* port = ports_.Find(name);
  return port != nullptr ? &port->value : nullptr;
}

void Cell::RememberMoreClockLevels() {
  const uint32_t kept = std::min<uint32_t>(clockCount_, static_cast<uint32_t>(clocks_.size()));
  // Clocks 0 and 1 are already copied inline by RememberClockLevels; this covers the rest of the
  // array up to the count, then moreClocks_.
  for (uint32_t i = 2; i < kept; ++i)
    clocks_[i]->previousLevel = clocks_[i]->level;
  for (Port* clock : moreClocks_)
    clock->previousLevel = clock->level;
}

uint32_t Cell::GetPortWord(const char* name) {
  const NUVO_UINTEGER* value = GetPortValue(name);
  // Only the low word is answered; an unknown name gives 0.
  return value != nullptr ? value->word(0) : 0u;
}

int Cell::SetPortWord(const char* name, uint32_t value) {
  const NUVO_UINTEGER word(value, 32);
  return SetPortValue(name, &word);
}

Port& Cell::Output(const char* name, int width) {
  Port& port = ports_.Use(name, width);
  // Any send to an output makes a Step due and marks kOutputSent, so that the next Step bumps
  // portChanges_.
  port.stepsOnAnySend = Port::kStepDue | Port::kOutputSent;
  port.value = 0u;
  port.Refresh();
  return port;
}

const NUVO_UINTEGER& Cell::IdleValue(const Port& input, int64_t idle) const {
  PortDetails& details = ports_.Details(input);
  // The cached value is reused only when the idle kind and the port's width both match.
  if (details.idleBuilt && details.idleKind == idle && details.idle.width() == input.width)
    return details.idle;
  NUVO_UINTEGER& value = details.idle;
  value.resize(static_cast<unsigned>(input.width));
  value = 0u;
  if (idle == kIdleUndefined) {
    value.set_all_x();
  } else if (idle == kIdleOnes) {
    for (int i = 0; i < value.num_words(); ++i)
      value.set_word(i, ~0u);
  } else {
    // A numeric idle value fills word 0 with its low 32 bits only.
    value.set_word(0, static_cast<uint32_t>(idle));
  }
  value.mask_top_word();
  details.idleKind = idle;
  details.idleBuilt = true;
  return value;
}

ZmodHandle HandleTable::Create() {
  std::unique_ptr<Cell> cell = factory_();
  if (cell == nullptr)
    return 0;
  cell->SetLibraryName(library_);
  // Reserving first means the push_back below cannot throw after the cell has moved into cells_,
  // so cells_ and byHandle_ stay one entry apart.
  byHandle_.reserve(byHandle_.size() + 1); // so that nothing below throws once the cell is kept
  cells_.push_back(std::move(cell));
  byHandle_.push_back(cells_.back().get());
  count_ = byHandle_.size();
  // byHandle_[0] is vacant, so the handle, cells_.size(), is also the cell's index in byHandle_.
  const ZmodHandle handle = static_cast<ZmodHandle>(cells_.size());
  cells_.back()->SetHandle(handle);
  return handle;
}

void HandleTable::Delete(ZmodHandle handle) {
  if (Find(handle) == nullptr)
    return;
  const size_t index = static_cast<size_t>(handle);
  // The entry is reset rather than erased, so handles are never reused and later handles keep
  // their index; the slot then answers vacant_.
  byHandle_[index] = &vacant_;
  cells_[index - 1].reset();
}

ZmodHandle CreateEntry(HandleTable& table) noexcept {
  // An exception from the factory or from a vector turns into handle 0.
  try {
    return table.Create();
  } catch (...) {
    return 0;
  }
}

int DeleteEntry(HandleTable& table, ZmodHandle handle) noexcept {
  try {
    // Delete returns silently for an unknown handle, so the check here is what makes such a handle
    // answer 1.
    if (table.Find(handle) == nullptr)
      return 1;
    table.Delete(handle);
    return 0;
  } catch (...) {
    return 1;
  }
}

} // namespace ModelKit
