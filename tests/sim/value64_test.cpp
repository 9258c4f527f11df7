// The 64-bit paths against the general ones: the same values taken through a
// port or cell of at most 64 bits and through one wider than 64 bits (which
// keeps the word-by-word code) must agree on the low bits, planes and flags.
#include "kernel_test_support.h"

#include "sim/node_adapter.h"
#include "sim/port_in.h"
#include "sim/port_out.h"
#include "sim/value64.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

using namespace KernelTest;
using Sim::Value64;

// A value of the width with random planes: no undefined bits, a few, or all,
// and now and then a whole-value state.
NUVO_UINTEGER RandomValue(std::mt19937_64& random, int width) {
  NUVO_UINTEGER value(0u, width);
  for (int i = 0; i < value.num_words(); ++i)
    value.set_word(i, static_cast<uint32_t>(random()));
  switch (random() % 6) {
  case 0: value.set_x_bit(static_cast<int>(random() % static_cast<uint64_t>(width))); break;
  case 1: value.set_all_x(); break;
  case 2: value.set_z(); break;
  default: break;
  }
  return value;
}

// The low 64 bits of a value as a Value64 cut to `width`.
Value64 Low(const NUVO_UINTEGER& value, int width) { return Sim::AtWidth64(Sim::Read64(value), width); }

TEST(Value64Test, OperationsFollowTheValueOperators) {
  std::mt19937_64 random(7);
  for (int round = 0; round < 400; ++round) {
    const int width = 1 + static_cast<int>(random() % 64);
    SCOPED_TRACE(width);
    const NUVO_UINTEGER a = RandomValue(random, width), b = RandomValue(random, width);
    EXPECT_EQ(Sim::Or64(Sim::Read64(a), Sim::Read64(b)), Sim::Read64(a | b));
    EXPECT_EQ(Sim::And64(Sim::Read64(a), Sim::Read64(b)), Sim::Read64(a & b));
    EXPECT_EQ(Sim::Equal64(a, Sim::Read64(b)), a == b);
    EXPECT_TRUE(Sim::Equal64(a, Sim::Read64(a)));
    const int shift = static_cast<int>(random() % 70);
    NUVO_UINTEGER down(a), up(a);
    down >>= static_cast<unsigned>(shift);
    up <<= static_cast<unsigned>(shift);
    EXPECT_EQ(Sim::ShiftDown64(Sim::Read64(a), shift), Sim::Read64(down));
    EXPECT_EQ(Sim::AtWidth64(Sim::ShiftUp64(Sim::Read64(a), shift), width), Sim::Read64(up));
    const int other = 1 + static_cast<int>(random() % 64);
    NUVO_UINTEGER cut(0u, other), stored(0u, other);
    cut = a;
    const Value64 v = Sim::Read64(a);
    stored.set_planes64(v.value, v.x, v.flags);
    EXPECT_EQ(Sim::Read64(stored), Sim::Read64(cut));
    EXPECT_TRUE(stored == cut);
  }
}

TEST(Value64Test, InputsReadAsTheWideCodeDoes) {
  std::mt19937_64 random(11);
  for (int round = 0; round < 300; ++round) {
    const int driverWidth = 1 + static_cast<int>(random() % 96);
    const int width = 32 + static_cast<int>(random() % 33);
    const bool inverted = random() % 2 == 0;
    SCOPED_TRACE(testing::Message() << driverWidth << " -> " << width << (inverted ? " inverted" : ""));
    // Drivers of 33 to 64 bits as cells make them, which keep a Value64.
    std::unique_ptr<Sim::Port_Out_Con> owned = driverWidth > 32 && driverWidth <= 64 && random() % 2 == 0
                                                   ? std::make_unique<Sim::Port_Out_Con64>("q", nullptr, driverWidth)
                                                   : std::make_unique<Sim::Port_Out_Con>("q", nullptr, driverWidth);
    Sim::Port_Out_Con& driver = *owned;
    driver.SetValue(RandomValue(random, driverWidth));
    // The 96-bit reader keeps the general code; its low bits are the answer.
    Sim::Port_In fast("a", nullptr, width, Sim::Unconnected::Undefined);
    Sim::Port_In general("b", nullptr, 96, Sim::Unconnected::Undefined);
    for (Sim::Port_In* port : {&fast, &general}) {
      port->SetDriver(&driver);
      if (inverted)
        port->SetInversion(nullptr);
    }
    const Value64 expected = Low(general.GetValue(), width);
    if (inverted && (driver.GetValue().is_z()))
      continue; // the reader leaves that case to the general code
    EXPECT_EQ(fast.GetValue64(), expected);
    EXPECT_EQ(Sim::Read64(fast.GetValue()), expected);
  }
}

TEST(Value64Test, RegisteredAndCombinationalOutputsStoreAsTheWideCodeDoes) {
  std::mt19937_64 random(13);
  for (int round = 0; round < 200; ++round) {
    const int width = 32 + static_cast<int>(random() % 33);
    // Values no wider than the port: bits above its width would count as a
    // change at 96 bits but not at W.
    const NUVO_UINTEGER first = RandomValue(random, 1 + static_cast<int>(random() % static_cast<uint64_t>(width)));
    const NUVO_UINTEGER second = random() % 3 == 0 ? first : RandomValue(random, width);
    Sim::Port_Out_Con comb("c", nullptr, width), combWide("w", nullptr, 96);
    Sim::Port_Out_Con64 comb64("k", nullptr, width);
    Sim::Port_Out_Reg reg("r", nullptr, width), regWide("v", nullptr, 96);
    for (const NUVO_UINTEGER* value : {&first, &second}) {
      const bool changed = combWide.SetValue(*value);
      EXPECT_EQ(comb.SetValue64(Sim::Read64(*value)), changed);
      EXPECT_EQ(Sim::Read64(comb.GetValue()), Low(combWide.GetValue(), width));
      EXPECT_EQ(comb.GetValueInt(), combWide.GetValueInt());
      // Every setter of the port that keeps a Value64, and both its reads.
      switch (random() % 3) {
      case 0: EXPECT_EQ(comb64.SetValue64(Sim::Read64(*value)), changed); break;
      case 1: EXPECT_EQ(comb64.SetValue(*value), changed); break;
      default:
        if (value->has_x() || value->is_z() || value->width() > 32)
          comb64.SetValue(*value);
        else
          EXPECT_EQ(comb64.SetValueInt(value->to_uint()), changed);
        break;
      }
      EXPECT_EQ(Sim::Read64(comb64.GetValue()), Low(combWide.GetValue(), width));
      EXPECT_EQ(comb64.GetValue64(), Low(combWide.GetValue(), width));
      EXPECT_EQ(comb64.GetValueInt(), combWide.GetValueInt());
      reg.SetValue(*value);
      regWide.SetValue(*value);
      EXPECT_EQ(reg.Latch(), regWide.Latch());
      EXPECT_EQ(Sim::Read64(reg.GetValue()), Low(regWide.GetValue(), width));
    }
    comb64.Reset();
    EXPECT_EQ(comb64.GetValue64(), Sim::Read64(comb64.GetValue()));
  }
}

// Fields from two sources of up to 64 bits, some above bit 31, some undefined,
// into an output of W bits and one of 96 bits.
TEST(Value64Test, AdaptersAssembleAsTheWideCodeDoes) {
  std::mt19937_64 random(17);
  for (int round = 0; round < 200; ++round) {
    const int width = 1 + static_cast<int>(random() % 64);
    SCOPED_TRACE(width);
    Sim::Port_Out_Con a("A", nullptr, 64), b("B", nullptr, 48);
    a.SetValue(RandomValue(random, 64));
    b.SetValue(RandomValue(random, 48));
    Sim::Node_Adapter fast, general;
    fast.Init("Adapter(n:a)", NoQuery(), 2);
    general.Init("Adapter(n:b)", NoQuery(), 3);
    fast.SetSize(3, width);
    general.SetSize(3, 96);
    for (int f = 0; f < 3; ++f) {
      Sim::Port_Out_Con* source = f == 1 ? &b : &a;
      const int srcLow = static_cast<int>(random() % static_cast<uint64_t>(source->GetWidth()));
      const int fieldWidth = 1 + static_cast<int>(random() % static_cast<uint64_t>(source->GetWidth() - srcLow));
      const int destLow = static_cast<int>(random() % static_cast<uint64_t>(width));
      const bool inverted = random() % 4 == 0;
      fast.AddInput(srcLow, destLow, fieldWidth, source, inverted);
      // Bits the narrow output cuts land above bit W in the wide one.
      general.AddInput(srcLow, destLow, fieldWidth, source, inverted);
    }
    if (a.GetValue().is_z() || b.GetValue().is_z())
      continue; // inverted whole-value states take the general code anyway
    fast.Evaluate();
    general.Evaluate();
    const Value64 expected = Low(general.GetOutput()->GetValue(), width);
    if (width < 32) // a narrow output keeps the value plane only
      EXPECT_EQ(fast.GetOutput()->GetValueInt(), static_cast<uint32_t>(expected.value));
    else
      EXPECT_EQ(Sim::Read64(fast.GetOutput()->GetValue()), expected);
  }
  ClearQueuedMessages();
}

// The shape of a register's enable: one source bit on every output bit, some
// fields inverted, beside a wide field; then one field relinked to another
// source after the adapter is built. Read against the 96-bit adapter.
TEST(Value64Test, AdaptersOfReplicatedBitsAndRelinkedFieldsAsTheWideCodeDoes) {
  std::mt19937_64 random(19);
  for (int round = 0; round < 100; ++round) {
    const int width = 33 + static_cast<int>(random() % 32);
    SCOPED_TRACE(width);
    Sim::Port_Out_Con bit("E", nullptr, 1), word("W", nullptr, 48), other("O", nullptr, 64);
    Sim::Node_Adapter fast, general;
    fast.Init("Adapter(n:c)", NoQuery(), 4);
    general.Init("Adapter(n:d)", NoQuery(), 5);
    const int fields = width - 8 + 1;
    fast.SetSize(fields, width);
    general.SetSize(fields, 96);
    for (Sim::Node_Adapter* adapter : {&fast, &general}) {
      for (int b = 0; b < width - 8; ++b)
        adapter->AddInput(0, b, 1, &bit, b % 5 == 3);
      adapter->AddInput(40, width - 8, 8, &word, false);
    }
    const int relinked = static_cast<int>(random() % static_cast<uint64_t>(fields));
    for (int step = 0; step < 3; ++step) {
      bit.SetValue(RandomValue(random, 1));
      word.SetValue(RandomValue(random, 48));
      other.SetValue(RandomValue(random, 64));
      if (step == 1) {
        fast.GetInput(relinked)->SetDriver(&other);
        general.GetInput(relinked)->SetDriver(&other);
      }
      if (bit.GetValue().is_z() || word.GetValue().is_z() || other.GetValue().is_z())
        continue; // inverted whole-value states take the general code anyway
      fast.Evaluate();
      general.Evaluate();
      EXPECT_EQ(Sim::Read64(fast.GetOutput()->GetValue()), Low(general.GetOutput()->GetValue(), width)) << step;
    }
  }
  ClearQueuedMessages();
}

} // namespace
