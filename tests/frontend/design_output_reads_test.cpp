// Reads of a design output inside the design are redirected to what drives
// that output, since the simulation cannot take a value from an output.
#include "common/queued_messages.h"
#include "frontend/design_output_reads.h"
#include "netdb/input.h"
#include "netdb/node.h"
#include "netdb/port.h"
#include "netdb/simdb.h"
#include "netdb/slice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SliceText {
  std::string text;
  bool Add(NDB::Slice* slice) {
    int low = 0;
    const NDB::Port* source = slice->GetSource(&low);
    text += std::to_string(slice->DestLow().Get()) + "+" + std::to_string(slice->Width().Get()) + "<-" +
            std::string(source->GetNode()->GetName()) + "." + source->GetName() + "@" + std::to_string(low) +
            (slice->Inverted().Get() ? "~" : "") + " ";
    return false;
  }
};

// The slices of an input as "destLow+width<-node.port@sourceLow[~]", in list order.
std::string Slices(const NDB::Input* input) {
  SliceText text;
  input->ForEachSlice(MakeMemberCallback(&text, &SliceText::Add));
  return text.text;
}

NDB::Input* Output(NDB::SimDB& db, const std::string& name, int width) {
  NDB::Input* port = db.NewDesignOutput(name)->AsInput();
  port->Width() = width;
  return port;
}

class DesignOutputReadsTest : public ::testing::Test {
protected:
  DesignOutputReadsTest() { ClearQueuedMessages(); }
  ~DesignOutputReadsTest() override { ClearQueuedMessages(); }
  NDB::SimDB db_;
};

TEST_F(DesignOutputReadsTest, ReadsFollowTheOutputsDriversBitByBit) {
  NDB::Port* a = db_.NewDesignInput("a");
  a->Width() = 4;
  NDB::Node* u = db_.NewNode("u");
  NDB::Port* q = u->NewPort("q", NDB::Port::kOutput);
  q->Width() = 4;
  // y = {a[1:0], ~q[3:2]}: two fields, one inverted.
  NDB::Input* y = Output(db_, "y", 4);
  y->NewSlice(0, 2, q, 2)->Inverted() = 1;
  y->NewSlice(2, 2, a, 0);
  // The cell reads y[2:1] inverted, then a wire of its own above.
  NDB::Node* x = db_.NewNode("x");
  NDB::Input* d = x->NewPort("d", NDB::Port::kInput)->AsInput();
  d->Width() = 6;
  d->NewSlice(0, 2, y, 1)->Inverted() = 1;
  d->NewSlice(2, 4, q, 0);
  // z = y, through another output.
  NDB::Input* z = Output(db_, "z", 4);
  z->NewSlice(0, 4, y, 0);
  NDB::Input* untouched = x->NewPort("e", NDB::Port::kInput)->AsInput();
  untouched->NewSlice(0, 1, a, 3);
  ASSERT_TRUE(TakeMessages().empty());

  EXPECT_EQ(RedirectDesignOutputReads(&db_), 2);
  // y[1] is ~q[3]: read inverted it is q[3]; y[2] is a[0]: read inverted.
  EXPECT_EQ(Slices(d), "0+1<-u.q@3 1+1<-(top).a@0~ 2+4<-u.q@0 ");
  EXPECT_EQ(Slices(z), "0+2<-u.q@2~ 2+2<-(top).a@0 ");
  EXPECT_EQ(Slices(y), "0+2<-u.q@2~ 2+2<-(top).a@0 ");
  EXPECT_EQ(Slices(untouched), "0+1<-(top).a@3 ");
  EXPECT_TRUE(TakeMessages().empty());
}

// Outputs assigned from each other in a ring have no driver: their readers are
// left unfed, with a warning, rather than looping.
TEST_F(DesignOutputReadsTest, ARingOfOutputsLeavesItsReadersUndriven) {
  NDB::Input* r1 = Output(db_, "r1", 2);
  NDB::Input* r2 = Output(db_, "r2", 2);
  r1->NewSlice(0, 2, r2, 0);
  r2->NewSlice(0, 2, r1, 0);
  NDB::Port* a = db_.NewDesignInput("a");
  NDB::Node* x = db_.NewNode("x");
  NDB::Input* d = x->NewPort("d", NDB::Port::kInput)->AsInput();
  d->Width() = 3;
  d->NewSlice(0, 2, r1, 0);
  d->NewSlice(2, 1, a, 0);
  TakeMessages();

  EXPECT_EQ(RedirectDesignOutputReads(&db_), 3);
  EXPECT_EQ(Slices(d), "2+1<-(top).a@0 ");
  EXPECT_EQ(Slices(r1), "");
  const Messages messages = TakeMessages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], (std::pair<int, std::string>(MessageLevel::Warning,
                                                      "Design outputs read in a loop leave x.d partly undriven")));
}

TEST_F(DesignOutputReadsTest, ADesignWithoutSuchReadsIsLeftAlone) {
  NDB::Port* a = db_.NewDesignInput("a");
  Output(db_, "y", 1)->NewSlice(0, 1, a, 0);
  EXPECT_EQ(RedirectDesignOutputReads(&db_), 0);
  EXPECT_EQ(RedirectDesignOutputReads(nullptr), 0);
}

} // namespace
