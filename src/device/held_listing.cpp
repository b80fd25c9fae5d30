/*
 * Ties the file system's hold on a listing to an object's lifetime: construction takes it,
 * destruction releases it.
 */
#include "device/held_listing.h"

#include "device/host_access.h"

namespace tesselo::device {

HeldListing::HeldListing(Machine& m) : m_(m) {
  HostOf(m_).files().HoldListing();
}

HeldListing::~HeldListing() {
  HostOf(m_).files().ReleaseListing();
}

}  // namespace tesselo::device
