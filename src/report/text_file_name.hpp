// The name of a report run's text print file: the user's report folder
// (drive, ":\TARQ\TEXTOS\", the 8-digit user code), "\", the first 61
// characters of the option title, cleaned, and the moment of the run:
//
//   D:\TARQ\TEXTOS\00001234\LISTADO_DE_CAJA_2023_01_20_01_2023_14_05_09_37
//
// Positions (from 1) of the 200-character name: 1 drive, 2 ":", 3-15
// "\TARQ\TEXTOS\", 16-23 user code, 24 "\", 25-85 title, then the 26-character
// stamp at the first run of three spaces (at most position 86).
//
// The title is cleaned in two passes. Over the whole title every character
// that could lead the file out of the user's folder (a backslash, a slash, a
// colon, a run of two or more dots, a control character) becomes "_". Then,
// over the first 42 title characters, each "." becomes "_" and each space
// followed by two non-spaces becomes "_".
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "core/area.hpp"
#include "host/clock.hpp"

namespace oquz::report {

inline constexpr std::size_t kTextFilePathSize = 200;
inline constexpr std::size_t kPrintStampSize = 26;
using TextFilePath = std::array<char, kTextFilePathSize>;

// True when DRIVE is a letter and USER_CODE (8 characters) is 8 digits: only
// then can the name stay inside the user's report folder.
bool valid_report_owner(char drive, ConstArea user_code);

// "_DD_MM_YYYY_HH_MM_SS_CC" and three spaces, from the host's date YYYYMMDD
// and time HHMMSScc.
std::array<char, kPrintStampSize> print_stamp(const host::Digits8& date, const host::Digits8& time);

// PATH := the user's folder (positions 1-23) followed by spaces.
void write_report_folder(TextFilePath& path, char drive, ConstArea user_code);

// Completes the folder name in PATH into the file's name: "\", the cleaned
// title (the first 61 of TITLE's characters) and the stamp.
void complete_text_file_name(TextFilePath& path, ConstArea title, const std::array<char, kPrintStampSize>& stamp);

// The name as handed to the text files: PATH without its trailing spaces.
std::string_view text_file_name(const TextFilePath& path);

}  // namespace oquz::report
