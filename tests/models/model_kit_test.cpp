// The toolkit our model libraries are built on: parameters, ports and their
// idle values, edges, the build-once rule, the guard around every entry
// point, the pipeline and the value helpers; and the harness over the recorder.
#include "common/model_harness.h"
#include "common/recorder_library.h"
#include "kit/model_kit.h"
#include "kit/value_helpers.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using ModelKit::Cell;
using ModelKit::Port;

TEST(ModelKitTest, ParametersCompareTextsIgnoringCaseAndParseStrictDecimal) {
  ModelKit::Parameters params;
  params.SetText("rep", "signed");
  params.SetText("n", "12");
  params.SetText("bad", "12x");
  params.SetText("huge", "2147483648");
  params.SetText("low", "-2147483648");
  params.SetInteger("w", 7);
  EXPECT_TRUE(params.TextIs("rep", "SIGNED"));
  EXPECT_FALSE(params.TextIs("missing", "SIGNED", "UNSIGNED"));
  EXPECT_TRUE(params.TextIs("missing", "unsigned", "UNSIGNED"));
  EXPECT_EQ(params.Integer("n", 0), 12);
  EXPECT_EQ(params.Integer("bad", -1), -1);
  EXPECT_EQ(params.Integer("huge", -1), -1);
  EXPECT_EQ(params.Integer("low", 0), INT32_MIN);
  EXPECT_EQ(params.Integer("w", 0), 7);
  EXPECT_EQ(params.Text("w", ""), "7");
  EXPECT_EQ(params.Integer("missing", 3), 3);
  int value = 0;
  for (const char* text : {"", "-", "+1", " 1", "1 "})
    EXPECT_FALSE(ModelKit::ParseDecimal(text, &value)) << text;
}

// A cell that counts rising edges of "clk" into "q" while "en" (idle 1) is 1,
// and shows "d" (idle all undefined) on "echo".
class EdgeCounter : public Cell {
public:
  int builds = 0;

protected:
  void Build() override {
    ++builds;
    clk_ = &Clock("clk");
    en_ = &Input("en");
    d_ = &Input("d", 8);
    q_ = &Output("q", 8);
    echo_ = &Output("echo", 8);
  }
  void Step() override {
    if (Rising(*clk_) && ReadBit(*en_, 1) == 1)
      q_->value += 1u;
    echo_->value = Read(*d_, kIdleUndefined);
  }

private:
  Port* clk_ = nullptr;
  Port* en_ = nullptr;
  Port* d_ = nullptr;
  Port* q_ = nullptr;
  Port* echo_ = nullptr;
};

void Pulse(Cell& cell) {
  for (uint32_t level : {1u, 0u}) {
    const NUVO_UINTEGER clock(level, 1);
    cell.SetPortValue("clk", &clock);
    cell.EvaluateModel();
  }
}

TEST(ModelKitTest, EdgesIdleValuesAndOneBuild) {
  EdgeCounter cell;
  cell.AddPortInformation("clk", 1, 1);
  cell.AddPortInformation("en", 0, 1);
  cell.AddPortInformation("d", 0, 8);
  cell.AddPortInformation("q", 1, 8);
  cell.AddPortInformation("echo", 1, 8);
  // An evaluation before any init builds the state; inits after it change nothing.
  cell.EvaluateModel();
  cell.InitModel();
  cell.InitModel();
  EXPECT_EQ(cell.builds, 1);
  EXPECT_STREQ(NUVO_UINTEGER(*cell.GetPortValue("echo")).to_hex(), "XX");

  Pulse(cell);
  Pulse(cell);
  cell.EvaluateModel(); // no edge between evaluations at level 0
  EXPECT_EQ(cell.GetPortValue("q")->to_uint(), 2u);

  // Once connected, an input reads what was sent, 0 before any send.
  cell.AddPortInformation("en", 1, 1);
  cell.AddPortInformation("d", 1, 8);
  Pulse(cell);
  EXPECT_EQ(cell.GetPortValue("q")->to_uint(), 2u);
  EXPECT_EQ(cell.GetPortValue("echo")->to_uint(), 0u);
  EXPECT_FALSE(cell.GetPortValue("echo")->has_x());
  EXPECT_EQ(cell.GetPortValue("nothing"), nullptr);
  EXPECT_EQ(cell.SetPortValue("nothing", cell.GetPortValue("q")), 1);
}

// The entry points remember a port under the caller's pointer; a buffer the
// caller fills with one name after another must still find each port by its
// text, and a text that only starts or ends like a name finds nothing.
TEST(ModelKitTest, PortsAreFoundByTheirTextWhateverBufferHoldsIt) {
  EdgeCounter cell;
  const std::vector<std::pair<std::string, int>> ports = {{"q", 8},
                                                          {"en", 1},
                                                          {"echo", 8},
                                                          {"exactly_14_chr", 3},
                                                          {"fifteen_letters", 5},
                                                          {"a_name_far_longer_than_any_head", 7}};
  for (const auto& [name, width] : ports)
    cell.AddPortInformation(name.c_str(), 1, width);
  cell.InitModel();
  char buffer[64] = {};
  for (int round = 0; round < 3; ++round) {
    for (const auto& [name, width] : ports) {
      std::strcpy(buffer, name.c_str());
      const NUVO_UINTEGER* value = cell.GetPortValue(buffer);
      ASSERT_NE(value, nullptr) << name;
      EXPECT_EQ(value->width(), width) << name;
      const NUVO_UINTEGER sent(1u, width);
      EXPECT_EQ(cell.SetPortValue(buffer, &sent), 0) << name;
    }
    for (const char* text :
         {"", "e", "ech", "echoo", "qq", "exactly_14_ch", "exactly_14_chrs", "fifteen_letter", "fifteen_letterss",
          "a_name_far_longer_than_any_hea", "a_name_far_longer_than_any_heads"}) {
      std::strcpy(buffer, text);
      EXPECT_EQ(cell.GetPortValue(buffer), nullptr) << text;
      EXPECT_EQ(cell.SetPortValue(buffer, cell.GetPortValue("q")), 1) << text;
    }
  }
}

// Names are confirmed against the caller's bytes without reading past its
// terminator into memory that may not be there: texts ending at any of the
// last bytes before an inaccessible page find their port, or nothing.
TEST(ModelKitTest, PortsAreFoundByTextsEndingJustBeforeAnInaccessiblePage) {
  EdgeCounter cell;
  const std::vector<std::string> names = {"q", "en", "echo", "exactly_14_chr", "a_name_far_longer_than_any_head"};
  for (const std::string& name : names)
    cell.AddPortInformation(name.c_str(), 1, 4);
  cell.InitModel();
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  ASSERT_EQ(mprotect(static_cast<char*>(pages) + page, page, PROT_NONE), 0);
  char* const end = static_cast<char*>(pages) + page; // the first byte that cannot be read
  const auto place = [&](const std::string& text, size_t spare) {
    char* at = end - spare - text.size() - 1;
    std::memcpy(at, text.c_str(), text.size() + 1);
    return at;
  };
  for (size_t spare = 0; spare <= 17; ++spare) {
    for (const std::string& name : names) {
      const char* text = place(name, spare);
      const NUVO_UINTEGER* value = cell.GetPortValue(text);
      ASSERT_NE(value, nullptr) << name << " " << spare;
      EXPECT_EQ(value->width(), 4) << name;
      EXPECT_EQ(cell.SetPortValue(place(name, spare), value), 0) << name << " " << spare;
    }
    for (const char* other : {"", "e", "ech", "echoo", "qq", "exactly_14_ch", "exactly_14_chrs"}) {
      EXPECT_EQ(cell.GetPortValue(place(other, spare)), nullptr) << other << " " << spare;
      EXPECT_EQ(cell.SetPortValue(place(other, spare), cell.GetPortValue("q")), 1) << other << " " << spare;
    }
  }
  munmap(pages, 2 * page);
}

// A cell with more clocks than the kit keeps beside the cell's first fields,
// each counting its own rising edges into "n<k>", and an input with a long
// name, never connected, whose idle value it shows on "idle".
class ManyClocks : public Cell {
public:
  static constexpr int kClocks = 6;

protected:
  void Build() override {
    for (int k = 0; k < kClocks; ++k) {
      clocks_[k] = &Clock(("c" + std::to_string(k)).c_str());
      counts_[k] = &Output(("n" + std::to_string(k)).c_str(), 8);
    }
    unconnected_ = &Input("a_long_name_never_connected", 12);
    idle_ = &Output("idle", 12);
  }
  void Step() override {
    for (int k = 0; k < kClocks; ++k) {
      if (Rising(*clocks_[k]))
        counts_[k]->ShowNumber(++edges_[k]);
    }
    idle_->Show(Read(*unconnected_, kIdleOnes));
  }

private:
  Port* clocks_[kClocks] = {};
  Port* counts_[kClocks] = {};
  uint32_t edges_[kClocks] = {};
  Port* unconnected_ = nullptr;
  Port* idle_ = nullptr;
};

// Ports made after the many declared first, and clocks after the first few,
// take the kit's slower paths: they must hold their values and edges alike.
TEST(ModelKitTest, PortsAndClocksBeyondTheFirstFewBehaveAlike) {
  ManyClocks cell;
  std::vector<std::string> names;
  for (int k = 0; k < 40; ++k) {
    names.push_back("p" + std::to_string(k));
    cell.AddPortInformation(names.back().c_str(), 1, k % 8 + 1);
  }
  cell.InitModel();
  for (int round = 0; round < 2; ++round) {
    for (size_t k = 0; k < names.size(); ++k) {
      const NUVO_UINTEGER sent(static_cast<uint32_t>(k + round), 8);
      ASSERT_EQ(cell.SetPortValue(names[k].c_str(), &sent), 0) << names[k];
      const NUVO_UINTEGER* value = cell.GetPortValue(names[k].c_str());
      ASSERT_NE(value, nullptr) << names[k];
      EXPECT_EQ(value->to_uint(), (k + round) & ((1u << (k % 8 + 1)) - 1u)) << names[k];
    }
  }
  const NUVO_UINTEGER high(1u, 1);
  const NUVO_UINTEGER low(0u, 1);
  for (int k = 0; k < ManyClocks::kClocks; ++k) {
    const std::string clock = "c" + std::to_string(k);
    for (int pulse = 0; pulse <= k; ++pulse) {
      cell.SetPortValue(clock.c_str(), &high);
      cell.EvaluateModel();
      cell.SetPortValue(clock.c_str(), &low);
      cell.EvaluateModel();
    }
  }
  for (int k = 0; k < ManyClocks::kClocks; ++k)
    EXPECT_EQ(cell.GetPortValue(("n" + std::to_string(k)).c_str())->to_uint(), static_cast<uint32_t>(k + 1)) << k;
  EXPECT_EQ(cell.GetPortValue("idle")->to_uint(), 0xFFFu);
  const NUVO_UINTEGER* unconnected = cell.GetPortValue("a_long_name_never_connected");
  ASSERT_NE(unconnected, nullptr);
  EXPECT_EQ(unconnected->width(), 12);
  EXPECT_EQ(cell.GetPortValue("a_long_name_never_connecte"), nullptr);
}

// A cell class that watches GetPortValue: the entry points must keep calling
// its override, while a class that keeps the kit's gets the kit's answer.
class WatchingCell : public EdgeCounter {
public:
  int gets = 0;
  const NUVO_UINTEGER* GetPortValue(const char* name) override {
    ++gets;
    return EdgeCounter::GetPortValue(name);
  }
};
class WatchingCellKin : public WatchingCell {};

TEST(ModelKitTest, EntryCallsKeepAnOverrideAndSkipOnlyTheKitsOwnVirtual) {
  WatchingCellKin watched;
  watched.AddPortInformation("q", 1, 8);
  EXPECT_NE(ModelKit::EntryCalls<WatchingCellKin>::Get(watched, "q"), nullptr);
  EXPECT_NE(ModelKit::EntryCalls<Cell>::Get(watched, "q"), nullptr);
  EXPECT_EQ(watched.gets, 2);
  const NUVO_UINTEGER one(1u, 8);
  EXPECT_EQ(ModelKit::EntryCalls<WatchingCellKin>::Set(watched, "q", &one), 0);
  EXPECT_EQ(ModelKit::EntryCalls<WatchingCellKin>::Evaluate(watched), 0);

  EdgeCounter plain;
  plain.AddPortInformation("q", 1, 8);
  EXPECT_EQ(ModelKit::EntryCalls<EdgeCounter>::Get(plain, "q"), plain.GetPortValue("q"));
  EXPECT_EQ(ModelKit::EntryCalls<EdgeCounter>::Get(plain, "none"), nullptr);
}

// The entry points' own path over a table of EdgeCounters, as a library's
// entry points take it.
struct EdgeCounterEntries {
  using Calls = ModelKit::EntryCalls<EdgeCounter>;
  ModelKit::HandleTable table{[]() -> std::unique_ptr<Cell> { return std::make_unique<EdgeCounter>(); }};

  ZmodHandle Make(const std::vector<std::pair<std::string, int>>& ports) {
    const ZmodHandle handle = table.Create();
    for (const auto& [name, width] : ports)
      table.Find(handle)->AddPortInformation(name.c_str(), 1, width);
    table.Find(handle)->InitModel();
    return handle;
  }
  NUVO_UINTEGER* Get(ZmodHandle handle, const char* name) {
    return const_cast<NUVO_UINTEGER*>(Calls::GetEntry(table, handle, name));
  }
  int Set(ZmodHandle handle, const char* name, const NUVO_UINTEGER* value) {
    return Calls::SetEntry(table, handle, name, value);
  }
  int Evaluate(ZmodHandle handle) { return Calls::EvaluateEntry(table, handle); }
};

// Pointers are remembered by their place in a page, and texts near a page's
// ends are read letter by letter: one buffer filled with one name after
// another at every place across a page boundary must find each port by its
// text, whatever was remembered there before.
TEST(ModelKitTest, EntryPointsFindPortsByTheirTextAtEveryPlaceAroundAPageBoundary) {
  EdgeCounterEntries entries;
  const std::vector<std::pair<std::string, int>> ports = {
      {"q", 8}, {"en", 1}, {"echo", 8}, {"thirteen_char", 3}, {"fourteen_chars", 5}};
  const ZmodHandle handle = entries.Make(ports);
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  char* const boundary = static_cast<char*>(pages) + page;
  for (char* at = boundary - 40; at <= boundary + 24; ++at) {
    for (int round = 0; round < 2; ++round) {
      for (const auto& [name, width] : ports) {
        std::memcpy(at, name.c_str(), name.size() + 1);
        const NUVO_UINTEGER* value = entries.Get(handle, at);
        ASSERT_NE(value, nullptr) << name << " " << (at - boundary);
        EXPECT_EQ(value->width(), width) << name;
        const NUVO_UINTEGER sent(1u, width);
        EXPECT_EQ(entries.Set(handle, at, &sent), 0) << name << " " << (at - boundary);
      }
      for (const char* other : {"", "ech", "echoo", "thirteen_cha", "thirteen_chars", "fourteen_char"}) {
        std::strcpy(at, other);
        EXPECT_EQ(entries.Get(handle, at), nullptr) << other << " " << (at - boundary);
        EXPECT_EQ(entries.Set(handle, at, entries.Get(handle, "q")), 1) << other << " " << (at - boundary);
      }
    }
  }
  // A null text shares its slot with a page's first bytes.
  std::strcpy(boundary, "q");
  ASSERT_NE(entries.Get(handle, boundary), nullptr);
  EXPECT_EQ(entries.Get(handle, nullptr), nullptr);
  EXPECT_EQ(entries.Set(handle, nullptr, entries.Get(handle, "q")), 1);
  munmap(pages, 2 * page);
}

// A send stores a word of the port's width at once; anything else takes the
// guarded path and ends the same as =: a wider value is cut, and a text the
// port's value holds (a caller may ask for one) is dropped.
TEST(ModelKitTest, EntryPointsStoreSendsAsAssignmentDoes) {
  EdgeCounterEntries entries;
  const ZmodHandle handle = entries.Make({{"d", 8}, {"q", 8}});
  const NUVO_UINTEGER wide(0x1A5u, 9);
  EXPECT_EQ(entries.Set(handle, "d", &wide), 0);
  EXPECT_STREQ(entries.Get(handle, "d")->to_hex(), "A5");
  NUVO_UINTEGER undefined(0u, 8);
  undefined.set_x_bit(0);
  EXPECT_EQ(entries.Set(handle, "d", &undefined), 0);
  EXPECT_STREQ(entries.Get(handle, "d")->to_hex(), "0X");
  EXPECT_EQ(entries.Set(handle, "d", nullptr), 1);
  EXPECT_STREQ(entries.Get(handle, "d")->to_hex(), "0X");

  // Handles of no instance: never given, 0, below 0, deleted.
  const ZmodHandle deleted = entries.Make({{"d", 8}});
  EXPECT_EQ(ModelKit::DeleteEntry(entries.table, deleted), 0);
  for (const ZmodHandle none : {deleted + 1, 0, -1, deleted}) {
    EXPECT_EQ(entries.Set(none, "d", &wide), 1) << none;
    EXPECT_EQ(entries.Get(none, "d"), nullptr) << none;
    EXPECT_EQ(entries.Evaluate(none), 1) << none;
  }
  EXPECT_STREQ(entries.Get(handle, "d")->to_hex(), "0X");
}

// A cell that counts its Steps and the rising edges they see, and skips
// repeated Steps.
class StepCounter : public Cell {
public:
  int steps = 0;
  int edges = 0;

protected:
  void Build() override {
    SkipRepeatedSteps();
    clk_ = &Clock("clk");
    Input("d", 8);
  }
  void Step() override {
    ++steps;
    edges += Rising(*clk_) ? 1 : 0;
  }

private:
  Port* clk_ = nullptr;
};

// An evaluation steps the cell when it is not built yet, or something but a
// clock going low was sent or a port declared since its last Step; and every
// evaluation, stepping or not, remembers the clocks' levels for the next.
TEST(ModelKitTest, EvaluationsStepOnlyAfterSendsThatCanChangeTheCell) {
  ModelKit::HandleTable table([]() -> std::unique_ptr<Cell> { return std::make_unique<StepCounter>(); });
  using Calls = ModelKit::EntryCalls<StepCounter>;
  const ZmodHandle handle = table.Create();
  auto& cell = static_cast<StepCounter&>(*table.Find(handle));
  cell.AddPortInformation("clk", 1, 1);
  cell.AddPortInformation("d", 1, 8);
  const NUVO_UINTEGER high(1u, 1), low(0u, 1), data(7u, 8);
  const auto step = [&](const char* name, const NUVO_UINTEGER* value) {
    if (name != nullptr) {
      EXPECT_EQ(Calls::SetEntry(table, handle, name, value), 0);
    }
    EXPECT_EQ(Calls::EvaluateEntry(table, handle), 0);
    return std::make_pair(cell.steps, cell.edges);
  };
  EXPECT_EQ(step(nullptr, nullptr), std::make_pair(1, 0)); // builds
  EXPECT_EQ(step(nullptr, nullptr), std::make_pair(1, 0));
  EXPECT_EQ(step("clk", &high), std::make_pair(2, 1));
  EXPECT_EQ(step("clk", &low), std::make_pair(2, 1));
  EXPECT_EQ(step("clk", &high), std::make_pair(3, 2));
  EXPECT_EQ(step("clk", &high), std::make_pair(4, 2));
  EXPECT_EQ(step("d", &data), std::make_pair(5, 2));
  cell.AddPortInformation("d", 1, 8);
  EXPECT_EQ(step(nullptr, nullptr), std::make_pair(6, 2));
}

class ThrowingCell : public Cell {
protected:
  void Build() override {}
  void Step() override { throw std::runtime_error("model fault"); }
};

TEST(ModelKitTest, GuardAnswersTheFallbackForBadHandlesAndExceptions) {
  ModelKit::HandleTable table([]() -> std::unique_ptr<Cell> { return std::make_unique<ThrowingCell>(); });
  const ZmodHandle handle = table.Create();
  EXPECT_EQ(handle, 1);
  auto evaluate = [](Cell& c) { return c.EvaluateModel(); };
  EXPECT_EQ(ModelKit::Guarded(table, handle, 7, evaluate), 7);
  EXPECT_EQ(ModelKit::Guarded(table, 0, 7, [](Cell&) { return 0; }), 7);
  EXPECT_EQ(ModelKit::Guarded(table, 2, 7, [](Cell&) { return 0; }), 7);
  EXPECT_EQ(ModelKit::Guarded(table, -1, 7, [](Cell&) { return 0; }), 7);
  EXPECT_EQ(ModelKit::DeleteEntry(table, handle), 0);
  EXPECT_EQ(ModelKit::Guarded(table, handle, 7, [](Cell&) { return 0; }), 7);
  EXPECT_EQ(ModelKit::DeleteEntry(table, handle), 1);

  ModelKit::HandleTable refusing([]() -> std::unique_ptr<Cell> { return nullptr; });
  EXPECT_EQ(ModelKit::CreateEntry(refusing), 0);
}

TEST(ModelKitTest, PipelineShiftsHoldsClearsAndSpoilsOnUndefinedEnable) {
  ModelKit::Pipeline pipe(2, 8);
  const NUVO_UINTEGER a(0x11u, 8), b(0x22u, 8);
  pipe.Clock(a, 1);
  EXPECT_EQ(pipe.Output(b).to_uint(), 0u);
  pipe.Clock(b, 1);
  EXPECT_EQ(pipe.Output(b).to_uint(), 0x11u);
  pipe.Clock(a, 0);
  EXPECT_EQ(pipe.Output(b).to_uint(), 0x11u);
  pipe.Clock(a, -1);
  EXPECT_TRUE(ModelKit::AnyUndefined(pipe.Output(b)));
  pipe.Clear();
  EXPECT_FALSE(ModelKit::AnyUndefined(pipe.Output(b)));
  EXPECT_EQ(pipe.Output(b).to_uint(), 0u);
  ModelKit::Pipeline none(0, 8);
  EXPECT_EQ(none.Output(b).to_uint(), 0x22u);
}

TEST(ModelKitTest, ExtendCutsZeroFillsOrSignExtends) {
  EXPECT_STREQ(ModelKit::Extend(NUVO_UINTEGER(0x9u, 4), 40, true).to_hex(), "FFFFFFFFF9");
  EXPECT_STREQ(ModelKit::Extend(NUVO_UINTEGER(0x9u, 4), 40, false).to_hex(), "0000000009");
  EXPECT_STREQ(ModelKit::Extend(NUVO_UINTEGER(0x5u, 4), 8, true).to_hex(), "05");
  EXPECT_STREQ(ModelKit::Extend(NUVO_UINTEGER(0x1F5u, 12), 8, true).to_hex(), "F5");
  NUVO_UINTEGER top(0u, 4);
  top.set_x_bit(3);
  EXPECT_STREQ(ModelKit::Extend(top, 8, true).to_hex(), "XX");
  const NUVO_UINTEGER sum(3u, 8);
  EXPECT_TRUE(ModelKit::AnyUndefined(ModelKit::UndefinedIfAny(sum, top, sum)));
  EXPECT_EQ(ModelKit::UndefinedIfAny(sum, sum, sum).to_uint(), 3u);
}

TEST(ModelHarnessTest, DrivesALibraryThroughTheProtocol) {
  RecorderLibrary recorder;
  ModelHarness harness("zmod_recorder");
  ASSERT_TRUE(harness.Ready());
  harness.Param("mode", "FAST");
  harness.Param("n", 3);
  harness.Clock("clk");
  harness.Input("d", 8);
  harness.Input("floating", 1, false);
  harness.Output("q", 8);
  harness.Init();
  harness.Set("d", 0x5Au);
  harness.Cycle();
  recorder.Preset("q", NUVO_UINTEGER(0x42u, 8));
  EXPECT_EQ(harness.Hex("q"), "42");
  EXPECT_EQ(recorder.TakeLog(), "1: create\n"
                                "1: string mode = \"FAST\"\n"
                                "1: integer n = 3\n"
                                "1: port clk connected 1 width 1\n"
                                "1: port d connected 0 width 8\n"
                                "1: port d connected 1 width 8\n"
                                "1: port floating connected 0 width 1\n"
                                "1: port q connected 1 width 8\n"
                                "1: init\n"
                                "1: set d = 8'h5A\n"
                                "1: set clk = 1'h1\n"
                                "1: evaluate\n"
                                "1: set clk = 1'h0\n"
                                "1: evaluate\n"
                                "1: get q\n");
  EXPECT_FALSE(ModelHarness("zmod_recorder_unlinked").Ready());
  EXPECT_FALSE(ModelHarness("zmod_recorder_refuses").Ready());
}

} // namespace
