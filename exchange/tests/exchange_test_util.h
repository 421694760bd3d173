// Helpers shared by the exchange tests: whole files read through the real
// reader from memory.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "exchange/jww_gaibu.h"

namespace exchange_test {

// Reads `file` as the whole content of a JWC_TEMP.TXT, from memory.
inline ExchangeData ReadFromBytes(std::string_view file) {
  ExchangeData data;
  ResetExchange(data);
  EXPECT_TRUE(ReadExchangeBytes(data, file));
  return data;
}

}  // namespace exchange_test
