// A run of file reads that look the current directory's names up in one listing of it, for as
// long as the object lives (FileSystem::HoldListing): for reads in a row with nothing written in
// between, such as the files of the start.
#pragma once

#include "device/machine.h"

namespace tesselo::device {

class HeldListing {
 public:
  explicit HeldListing(Machine& m);
  ~HeldListing();
  HeldListing(const HeldListing&) = delete;
  HeldListing& operator=(const HeldListing&) = delete;

 private:
  Machine& m_;
};

}  // namespace tesselo::device
