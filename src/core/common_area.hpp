// The layout of COMMON-AREA, the suite's common record of 250,542 bytes that
// the caller of a run owns and hands by reference to every program. Only the
// fields the module reads or writes are named; every other byte belongs to
// the suite and is passed on unchanged. The module never creates or clears
// the area: the host (and a test) does, with make_blank().
//
//   offset  width  field                      encoding
//        4      1  CA-TRANSACTION-SWITCH      text
//        5      6  CA-WORK-OP                 digits
//       24      4  CA-COMPANY-CODE            text
//       98      8  CA-PROCESS-DATE            digits YYYYMMDD
//      114      8  CA-LOG-DATE                text
//      122      1  CA-ENVIRONMENT             text "1" or "2"
//      165      8  CA-USER-CODE               digits
//      181      8  CA-STAMP-CODE              digits
//      216     88  CA-COMPANY-HEADING         text, two lines of 44
//      363     15  CA-CALLING-OPTION          text
//      378    100  CA-OPTION-TITLE            text
//      478      4  CA-OPTION-CODE             text
//      598      1  CA-DORMANT-SWITCH          text
//      599     50  CA-CHANGE-LOG-FLAGS        text, positions 1-3 used
//      679     80  CA-CHANGE-LOG-TEXT         text
//      999     80  CA-RUN-NAME                text
//     1338      1  CA-REPORT-DRIVE            text
//     1340      4  CA-PAGE-FORMAT             text
//     1344      4  CA-PAGE-LINES              digits
//     1348      4  CA-NORMAL-PAGE-FORMAT      text
//     1352      4  CA-NORMAL-PAGE-LINES       digits
//     1356      4  CA-WIDE-PAGE-FORMAT        text
//     1360      4  CA-WIDE-PAGE-LINES         digits
//     1364      4  CA-WIDTH-LIMIT             digits
//     1368      2  CA-PRINT-CODE              text
//     1898     35  CA-PROGRAM-NAME            text
//     2059      2  CA-BTR-CLIENT-WORD         binary 2
//     2061     15  CA-BTR-CLIENT-AREA         bytes
//     2076      1  CA-CHANGE-LOG-SWITCH       text
//     2104      9  CA-MESSAGE-CODE            8 digits + 1 character
//     2122      1  CA-ERROR-FLAG              text
//     2123     44  CA-CHANGE-LOG-PATH         text
//     2167      2  CA-CHANGE-LOG-KEY-NO       binary 2
//     2169      2  CA-CHANGE-LOG-LENGTH       binary 2
//     2171    128  CA-CHANGE-LOG-POSITION     bytes
//     2299     28  CA-PRINT-NOTICE            text
//     2797      2  CA-TOUPPER-LENGTH          binary 2
//     2799      1  CA-TOUPPER-RESULT          byte
//     2881      1  CA-DICTIONARY-ERROR-FLAG   text
//     2972      4  CA-LOCK-RETRY-LIMIT        digits
//   249066      1  CA-TEXT-REPORT-SWITCH      text
//   249661      9  CA-OWNER-NAME              bytes
//   250459     18  CA-SESSION-ID              text
//   250477      1  CA-CREATE-DELEGATE-FLAG    text
//   250478      5  CA-SAVED-OP                digits
//   250483      4  CA-SAVED-KEY-NUMBER        digits
//   250487      3  CA-SAVED-MODE              signed digits
//   250490     52  CA-DEFAULT-REQUEST-NAME    text (the last field)
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/layout.hpp"

namespace oquz::core::ca {

inline constexpr std::size_t kSize = 250542;


// Identity of the run.
inline constexpr Field kCompanyCode{24, 4, Encoding::kText};
inline constexpr Field kProcessDate{98, 8, Encoding::kDigits};
inline constexpr Field kEnvironment{122, 1, Encoding::kText};
inline constexpr Field kUserCode{165, 8, Encoding::kDigits};
inline constexpr Field kStampCode{181, 8, Encoding::kDigits};
inline constexpr Field kCompanyHeading{216, 88, Encoding::kText};
inline constexpr Field kSessionId{250459, 18, Encoding::kText};

// The running option.
inline constexpr Field kCallingOption{363, 15, Encoding::kText};
inline constexpr Field kOptionTitle{378, 100, Encoding::kText};
inline constexpr Field kOptionCode{478, 4, Encoding::kText};
inline constexpr Field kRunName{999, 80, Encoding::kText};
inline constexpr Field kProgramName{1898, 35, Encoding::kText};

// Switches of the run.
inline constexpr Field kTransactionSwitch{4, 1, Encoding::kText};
inline constexpr Field kErrorFlag{2122, 1, Encoding::kText};
inline constexpr Field kMessageCode{2104, 9, Encoding::kText};  // 8-digit message number + 1 character
inline constexpr Field kLockRetryLimit{2972, 4, Encoding::kDigits};
inline constexpr Field kDormantSwitch{598, 1, Encoding::kText};
inline constexpr Field kTextReportSwitch{249066, 1, Encoding::kText};
inline constexpr Field kCreateDelegateFlag{250477, 1, Encoding::kText};

// Report page set-up.
inline constexpr Field kReportDrive{1338, 1, Encoding::kText};
inline constexpr Field kPageFormat{1340, 4, Encoding::kText};
inline constexpr Field kPageLines{1344, 4, Encoding::kDigits};
inline constexpr Field kNormalPageFormat{1348, 4, Encoding::kText};
inline constexpr Field kNormalPageLines{1352, 4, Encoding::kDigits};
inline constexpr Field kWidePageFormat{1356, 4, Encoding::kText};
inline constexpr Field kWidePageLines{1360, 4, Encoding::kDigits};
inline constexpr Field kWidthLimit{1364, 4, Encoding::kDigits};
inline constexpr Field kPrintCode{1368, 2, Encoding::kText};
inline constexpr Field kPrintNotice{2299, 28, Encoding::kText};

// Change log.
inline constexpr Field kLogDate{114, 8, Encoding::kText};
inline constexpr Field kChangeLogFlags{599, 50, Encoding::kText};
inline constexpr Field kChangeLogText{679, 80, Encoding::kText};
inline constexpr Field kChangeLogSwitch{2076, 1, Encoding::kText};
inline constexpr Field kChangeLogPath{2123, 44, Encoding::kText};
inline constexpr Field kChangeLogKeyNo{2167, 2, Encoding::kBinary};
inline constexpr Field kChangeLogLength{2169, 2, Encoding::kBinary};
inline constexpr Field kChangeLogPosition{2171, 128, Encoding::kBytes};

// Record manager.
inline constexpr Field kBtrClientWord{2059, 2, Encoding::kBinary};
inline constexpr Field kBtrClientArea{2061, 15, Encoding::kBytes};
inline constexpr Field kOwnerName{249661, 9, Encoding::kBytes};

// Scratch fields of the frame, meaningful only while the operation that sets
// them runs.
inline constexpr Field kWorkOp{5, 6, Encoding::kDigits};
inline constexpr Field kToupperLength{2797, 2, Encoding::kBinary};
inline constexpr Field kToupperResult{2799, 1, Encoding::kBytes};
inline constexpr Field kDictionaryErrorFlag{2881, 1, Encoding::kText};
inline constexpr Field kSavedOp{250478, 5, Encoding::kDigits};
inline constexpr Field kSavedKeyNumber{250483, 4, Encoding::kDigits};
inline constexpr Field kSavedMode{250487, 3, Encoding::kSignedDigits};
inline constexpr Field kDefaultRequestName{250490, 52, Encoding::kText};

// A field with its full upper-case name, for setting fields by name.
struct NamedField {
  std::string_view name;
  Field field;
};

// Every named field, in the order of their offsets.
inline constexpr std::array kAllFields{
    NamedField{"CA-TRANSACTION-SWITCH", kTransactionSwitch},
    NamedField{"CA-WORK-OP", kWorkOp},
    NamedField{"CA-COMPANY-CODE", kCompanyCode},
    NamedField{"CA-PROCESS-DATE", kProcessDate},
    NamedField{"CA-LOG-DATE", kLogDate},
    NamedField{"CA-ENVIRONMENT", kEnvironment},
    NamedField{"CA-USER-CODE", kUserCode},
    NamedField{"CA-STAMP-CODE", kStampCode},
    NamedField{"CA-COMPANY-HEADING", kCompanyHeading},
    NamedField{"CA-CALLING-OPTION", kCallingOption},
    NamedField{"CA-OPTION-TITLE", kOptionTitle},
    NamedField{"CA-OPTION-CODE", kOptionCode},
    NamedField{"CA-DORMANT-SWITCH", kDormantSwitch},
    NamedField{"CA-CHANGE-LOG-FLAGS", kChangeLogFlags},
    NamedField{"CA-CHANGE-LOG-TEXT", kChangeLogText},
    NamedField{"CA-RUN-NAME", kRunName},
    NamedField{"CA-REPORT-DRIVE", kReportDrive},
    NamedField{"CA-PAGE-FORMAT", kPageFormat},
    NamedField{"CA-PAGE-LINES", kPageLines},
    NamedField{"CA-NORMAL-PAGE-FORMAT", kNormalPageFormat},
    NamedField{"CA-NORMAL-PAGE-LINES", kNormalPageLines},
    NamedField{"CA-WIDE-PAGE-FORMAT", kWidePageFormat},
    NamedField{"CA-WIDE-PAGE-LINES", kWidePageLines},
    NamedField{"CA-WIDTH-LIMIT", kWidthLimit},
    NamedField{"CA-PRINT-CODE", kPrintCode},
    NamedField{"CA-PROGRAM-NAME", kProgramName},
    NamedField{"CA-BTR-CLIENT-WORD", kBtrClientWord},
    NamedField{"CA-BTR-CLIENT-AREA", kBtrClientArea},
    NamedField{"CA-CHANGE-LOG-SWITCH", kChangeLogSwitch},
    NamedField{"CA-MESSAGE-CODE", kMessageCode},
    NamedField{"CA-ERROR-FLAG", kErrorFlag},
    NamedField{"CA-CHANGE-LOG-PATH", kChangeLogPath},
    NamedField{"CA-CHANGE-LOG-KEY-NO", kChangeLogKeyNo},
    NamedField{"CA-CHANGE-LOG-LENGTH", kChangeLogLength},
    NamedField{"CA-CHANGE-LOG-POSITION", kChangeLogPosition},
    NamedField{"CA-PRINT-NOTICE", kPrintNotice},
    NamedField{"CA-TOUPPER-LENGTH", kToupperLength},
    NamedField{"CA-TOUPPER-RESULT", kToupperResult},
    NamedField{"CA-DICTIONARY-ERROR-FLAG", kDictionaryErrorFlag},
    NamedField{"CA-LOCK-RETRY-LIMIT", kLockRetryLimit},
    NamedField{"CA-TEXT-REPORT-SWITCH", kTextReportSwitch},
    NamedField{"CA-OWNER-NAME", kOwnerName},
    NamedField{"CA-SESSION-ID", kSessionId},
    NamedField{"CA-CREATE-DELEGATE-FLAG", kCreateDelegateFlag},
    NamedField{"CA-SAVED-OP", kSavedOp},
    NamedField{"CA-SAVED-KEY-NUMBER", kSavedKeyNumber},
    NamedField{"CA-SAVED-MODE", kSavedMode},
    NamedField{"CA-DEFAULT-REQUEST-NAME", kDefaultRequestName},
};

namespace detail {
constexpr bool table_is_sound() {
  for (std::size_t i = 0; i < kAllFields.size(); ++i) {
    const Field f = kAllFields[i].field;
    if (!fits(kSize, f) || f.width == 0) return false;
    // In offset order and without overlap: each field starts at or after
    // the end of the one before.
    if (i > 0 && f.offset < kAllFields[i - 1].field.end()) return false;
  }
  return true;
}
}  // namespace detail

static_assert(detail::table_is_sound(), "common-area fields must lie inside the area, in order, without overlap");
static_assert(kDefaultRequestName.end() == kSize, "CA-DEFAULT-REQUEST-NAME is the last field of the area");
static_assert(kAllFields.back().field == kDefaultRequestName);

inline std::span<const NamedField> all_fields() { return kAllFields; }

// The field of that name: the full name ("CA-PROCESS-DATE"), in any case.
inline std::optional<NamedField> find_field(std::string_view name) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (const NamedField& entry : kAllFields) {
    if (entry.name.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) same = upper(name[i]) == entry.name[i];
    if (same) return entry;
  }
  return std::nullopt;
}

// A fresh area of kSize spaces, as the host hands it out before the suite's
// fields are set.
inline std::vector<char> make_blank() { return std::vector<char>(kSize, ' '); }

}  // namespace oquz::core::ca
