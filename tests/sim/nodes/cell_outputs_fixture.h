// A single cell whose listed inputs come from design inputs of the same names
// and whose listed outputs feed design outputs of the same names, for cells with
// more than one output.
#pragma once

#include "design_fixture.h"

namespace nodes_test {

struct Tap {
  std::string port;
  int width;
};

class CellDesign {
public:
  CellDesign(int code, const Params& params, const std::vector<Tap>& inputs, const std::vector<Tap>& outputs)
      : outputs_(outputs) {
    design_.Cell("cell", code, params);
    for (const Tap& in : inputs) {
      design_.Input(in.port, in.width);
      design_.Wire("cell", in.port, in.width, "(top)", in.port);
    }
    for (const Tap& out : outputs)
      design_.Output(out.port, out.width, "cell", out.port);
    failed_ = design_.Build();
  }

  bool Failed() const { return failed_; }
  Design& design() { return design_; }

  // Writes the inputs, settles, and answers the outputs' texts joined by ' '.
  std::string Settle(const std::vector<std::pair<std::string, NUVO_UINTEGER>>& values) {
    for (const auto& [port, value] : values)
      design_.Write(port, value);
    design_.Run(0);
    return Outputs();
  }

  std::string Outputs() {
    std::string text;
    for (const Tap& out : outputs_)
      text += (text.empty() ? "" : " ") + design_.Read(out.port);
    return text;
  }

private:
  Design design_;
  std::vector<Tap> outputs_;
  bool failed_ = true;
};

} // namespace nodes_test
