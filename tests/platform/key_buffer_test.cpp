/*
 * Checks that KeyBuffer gives keys back in the order pushed, answers empty when none waits, and
 * drops new keys once 15 are held.
 */
#include "platform/key_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace tesselo::platform {
namespace {

TEST(KeyBuffer, HandsOutKeysOldestFirstAndEmptyWhenNoneWaits) {
  KeyBuffer keys;
  EXPECT_EQ(keys.Take(), "");
  keys.Push("a");
  keys.Push(std::string("\0H", 2));
  EXPECT_EQ(keys.Take(), "a");
  EXPECT_EQ(keys.Take(), std::string("\0H", 2));
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(keys.Take(), "");
}

TEST(KeyBuffer, AKeyTypedIntoAFullBufferIsLost) {
  KeyBuffer keys;
  // p and the letters after it are lost; the keys already held stay.
  for (size_t i = 0; i < KeyBuffer::kCapacity + 3; ++i) keys.Push(std::string(1, 'a' + i));
  EXPECT_EQ(keys.size(), 15u);
  std::string taken;
  while (!keys.empty()) taken += keys.Take();
  EXPECT_EQ(taken, "abcdefghijklmno");
}

}  // namespace
}  // namespace tesselo::platform
