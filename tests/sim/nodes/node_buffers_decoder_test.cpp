// Tri-state and open-drain buffers and the decoder, built from database nodes
// of codes 11, 19 and 21 and settled as a host would.
#include "design_fixture.h"
#include "sim/operator_codes.h"

namespace nodes_test {
namespace {

using namespace Sim::OpCode;

struct BufferCase {
  const char* what;
  int code;
  int width;
  std::vector<Drive> drives;
  const char* expected;
};

TEST(Buffers, DriveTableOfCases) {
  const BufferCase cases[] = {
      // A disabled buffer drives zero, never high impedance.
      {"tri 64 disabled",
       kTriBuffer,
       64,
       {{"datain", 64, Value(0x1234, 64, 0xF)}, {"enable", 1, Value(0, 1)}},
       "0000000000000000"},
      {"tri 64 enabled passes undefined bits",
       kTriBuffer,
       64,
       {{"datain", 64, Value(0x1234, 64, 0xF)}, {"enable", 1, Value(1, 1)}},
       "000000000000123X"},
      {"tri 8 enabled", kTriBuffer, 8, {{"datain", 8, Value(0xA5, 8)}, {"enable", 1, Value(1, 1)}}, "A5"},
      // An unconnected enable reads zero on its one-bit port.
      {"tri enable unconnected", kTriBuffer, 8, {{"datain", 8, Value(0xA5, 8)}}, "00"},
      {"drain 32 zero", kOpenDrain, 32, {{"datain", 32, Value(0, 32)}}, "00000000"},
      {"drain 32 zero keeps undefined", kOpenDrain, 32, {{"datain", 32, Value(0, 32, 0x10)}}, "000000X0"},
      {"drain 32 released", kOpenDrain, 32, {{"datain", 32, Value(5, 32)}}, "ZZZZZZZZ"},
      // A word port cannot hold Z: an open-drain buffer under 32 bits drives 0.
      {"drain 8 zero", kOpenDrain, 8, {{"datain", 8, Value(0, 8)}}, "00"},
      {"drain 8 released", kOpenDrain, 8, {{"datain", 8, Value(5, 8)}}, "00"},
  };
  for (const BufferCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SettleCell(c.code, {{"width", c.width}}, c.drives, "dataout", c.width), c.expected);
  }
}

TEST(Buffers, DefaultsToOneBit) {
  EXPECT_EQ(SettleCell(kTriBuffer, {}, {{"datain", 8, Value(0xFF, 8)}, {"enable", 1, Value(1, 1)}}, "dataout", 8),
            "01");
}

struct DecoderCase {
  const char* what;
  Params params;
  int inWidth;
  uint32_t in;
  int outWidth;
  const char* expected;
};

TEST(Decoder, DecodesTableOfCases) {
  const DecoderCase cases[] = {
      {"3 to 8", {{"width_i", 3}, {"width_o", 8}}, 3, 5, 8, "20"},
      {"beyond the output", {{"width_i", 4}, {"width_o", 8}}, 4, 9, 8, "00"},
      {"defaults 1 to 2", {}, 1, 1, 2, "2"},
      {"width sets both", {{"width", 4}}, 4, 3, 4, "8"},
      {"wide output", {{"width_i", 7}, {"width_o", 100}}, 7, 99, 100, "8000000000000000000000000"},
  };
  for (const DecoderCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SettleCell(kDecoder, c.params, {{"datain", c.inWidth, Value(c.in, c.inWidth)}}, "dataout", c.outWidth),
              c.expected);
  }
}

// The decoder is never idle: it is clocked every cycle with the base hook,
// which changes nothing, and only input changes move its output.
TEST(Decoder, ClockedEveryCycleWithoutChange) {
  Design design;
  design.Cell("dec", kDecoder, {{"width_i", 3}, {"width_o", 8}});
  design.Input("a", 3);
  design.Wire("dec", "datain", 3, "(top)", "a");
  design.Output("y", 8, "dec", "dataout");
  ASSERT_FALSE(design.Build());
  design.Write("a", 2u);
  design.Run(3);
  EXPECT_FALSE(design.Node("dec")->IsIdle());
  EXPECT_FALSE(design.Node("dec")->ClockHook());
  EXPECT_EQ(design.Read("y"), "04");
}

} // namespace
} // namespace nodes_test
