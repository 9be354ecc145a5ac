// A generated accounting day for the definitive posting tests: movements of
// two offices and fifty accounts with both sides in every group, and the
// voucher counters of type "R" in each office.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/oquz_process.hpp"

namespace oquz::testing {

inline constexpr const char* kAccountingDay = "20261130";

// Movement I of the day (404 bytes): office 001 or 002, one of ACCOUNTS
// accounts from 1000 on; of DAY (YYYYMMDD) and COMPANY.
inline std::string accounting_movement(int i, const std::string& day = kAccountingDay,
                                       const std::string& company = "0001", int accounts = 50) {
  const std::string office = i % 2 == 0 ? "001" : "002";
  const std::string account = std::to_string(1000 + (i / 2) % accounts);
  const char side = (i / 4) % 2 == 0 ? '1' : '2';
  return company + "000001" + office + "000000" + day + "D000001" + padded(account, 30) + "0000" + side +
         padded("MOVIMIENTO", 35) + packed(100 + i, 8, true) + packed(0, 8, true) + "    " + std::string(27, '0') +
         std::string(20, ' ') + std::string(10, '0') + packed(1, 5, false) + std::string(202, ' ') +
         packed(77, 5, false) + packed(10300000, 5, false) + "1" + packed(20261130, 5, false);
}

// The voucher counter of type "R" of OFFICE for 2026, LAST the last number given.
inline std::string voucher_counter(const std::string& office, int last) {
  return "0001" + office + "2026R" + padded("RESUMEN DIARIO", 37) + packed(last, 4, false) + std::string(20, ' ');
}

// A fresh copy of the installation BASE at TRIAL (the store is closed).
inline std::string copy_installation(const std::filesystem::path& base, const std::filesystem::path& trial) {
  std::filesystem::remove_all(trial);
  std::filesystem::copy(base, trial, std::filesystem::copy_options::recursive);
  return trial.string();
}

// The installation at HOME gives up waiting for a busy store after 300 ms.
inline void short_retry_bound(const std::filesystem::path& home) {
  const std::filesystem::path settings = home / "oquz.toml";
  std::stringstream read;
  read << std::ifstream(settings).rdbuf();
  std::string text = read.str();
  const std::string key = "give_up_ms = ";
  const std::size_t at = text.find(key);
  if (at != std::string::npos) text.replace(at + key.size(), text.find('\n', at) - at - key.size(), "300");
  std::ofstream(settings) << text;
}

// Every record of FILE at HOME (as hexadecimal: AS_HEX), one a line; empty
// when the dump failed.
inline std::string dump(const std::string& home, const std::string& file, const std::filesystem::path& scratch,
                        bool as_hex = false) {
  std::vector<std::string> args{"-C", home, "dump", file};
  if (as_hex) args.push_back("--hex");
  const auto [status, text] = oquz(args, scratch);
  return status == 0 ? text : std::string();
}

// Every entry of a day of MOVEMENTS movements posted in full: each movement
// copied, and one credit and one debit summary entry per office and account.
inline int all_entries(int movements) { return movements + 2 * 2 * 50; }

// A new installation at HOME with MOVEMENTS movements of the day and the
// counters of the last numbers 41 (office 001) and 7 (office 002); false when
// a step failed.
inline bool install_accounting_day(const std::string& home, const std::filesystem::path& scratch, int movements) {
  std::string lines_in;
  for (int i = 0; i < movements; ++i) lines_in += hex(accounting_movement(i)) + "\n";
  return oquz({"init", home}, scratch).first == 0 &&
         oquz({"-C", home, "load", "OQUZA09", "--hex"}, scratch, lines_in).first == 0 &&
         oquz({"-C", home, "load", "FDULA06", "--hex"}, scratch,
              hex(voucher_counter("001", 41)) + "\n" + hex(voucher_counter("002", 7)) + "\n")
                 .first == 0;
}

}  // namespace oquz::testing
