// Translates between the host's plain numbers and the bit patterns of the
// design's ports, one type letter, width and fraction count per position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class formatport {
public:
  // Input types "off" disables both conversions. So does any width or fraction
  // list whose length differs from its type string.
  formatport(const std::string& inTypes, const std::string& outTypes, const std::vector<int>& inWidths,
             const std::vector<int>& inFrac, const std::vector<int>& outWidths, const std::vector<int>& outFrac);
  virtual ~formatport();

  // 'f' inputs are scaled up by their fraction bits; everything else passes.
  double ConvertInput(double x, int position) const;
  // 'u'/'b' outputs pass; 'f' reads a signed fixed-point number; any other
  // letter reads a signed integer of the output width.
  double ConvertOutput(double raw, int position) const;

  // The low `width` bits of v as two's complement; v unchanged for widths
  // outside 1..63.
  static double ToSigned(int width, int64_t v);
  // 2^n, exact for any n a double can hold.
  static double PowerOfTwo(int n);

private:
  bool HasOutput(int position) const { return position >= 0 && position < outputCount_; }

  std::string inputTypes_;
  std::vector<int> inputWidths_;
  std::vector<int> inputFrac_;
  std::string outputTypes_;
  std::vector<int> outputWidths_;
  std::vector<int> outputFrac_;
  int disabled_ = 1;
  int inputCount_ = 0;
  int outputCount_ = 0;
};
