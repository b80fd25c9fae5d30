/*
 * Decides whether a name is reserved by searching one constant table of capitalised words. A name
 * is first put in capitals, then looked up twice, as it stands and with a $ added, so that the
 * table needs each string function only in its $ form. The same table is handed out whole, so a
 * caller walking the list and a caller asking about one name can't get different answers.
 */
#include "basic_words.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "tsl/basic_text.h"

namespace tesselo::tsl::test {
namespace {

// Alphabetical, as QuickBASIC lists them: ENVIRON and ENVIRON$, ERDEV and ERDEV$, IOCTL and
// IOCTL$, INPUT and INPUT$, STRING and STRING$ are each two words.
constexpr std::array kReserved = std::to_array<std::string_view>({
    "ABS",      "ABSOLUTE",  "ACCESS",   "ALIAS",   "AND",     "ANY",     "APPEND",   "AS",
    "ASC",      "ATN",       "BASE",     "BEEP",    "BINARY",  "BLOAD",   "BSAVE",    "BYVAL",
    "CALL",     "CALLS",     "CASE",     "CDBL",    "CDECL",   "CHAIN",   "CHDIR",    "CHR$",
    "CINT",     "CIRCLE",    "CLEAR",    "CLNG",    "CLOSE",   "CLS",     "COLOR",    "COM",
    "COMMAND$", "COMMON",    "CONST",    "COS",     "CSNG",    "CSRLIN",  "CVD",      "CVDMBF",
    "CVI",      "CVL",       "CVS",      "CVSMBF",  "DATA",    "DATE$",   "DECLARE",  "DEF",
    "DEFDBL",   "DEFINT",    "DEFLNG",   "DEFSNG",  "DEFSTR",  "DIM",     "DO",       "DOUBLE",
    "DRAW",     "ELSE",      "ELSEIF",   "END",     "ENDIF",   "ENVIRON", "ENVIRON$", "EOF",
    "EQV",      "ERASE",     "ERDEV",    "ERDEV$",  "ERL",     "ERR",     "ERROR",    "EXIT",
    "EXP",      "FIELD",     "FILEATTR", "FILES",   "FIX",     "FOR",     "FRE",      "FREEFILE",
    "FUNCTION", "GET",       "GOSUB",    "GOTO",    "HEX$",    "IF",      "IMP",      "INKEY$",
    "INP",      "INPUT",     "INPUT$",   "INSTR",   "INT",     "INTEGER", "IOCTL",    "IOCTL$",
    "IS",       "KEY",       "KILL",     "LBOUND",  "LCASE$",  "LEFT$",   "LEN",      "LET",
    "LINE",     "LIST",      "LOC",      "LOCAL",   "LOCATE",  "LOCK",    "LOF",      "LOG",
    "LONG",     "LOOP",      "LPOS",     "LPRINT",  "LSET",    "LTRIM$",  "MID$",     "MKD$",
    "MKDIR",    "MKDMBF$",   "MKI$",     "MKL$",    "MKS$",    "MKSMBF$", "MOD",      "NAME",
    "NEXT",     "NOT",       "OCT$",     "OFF",     "ON",      "OPEN",    "OPTION",   "OR",
    "OUT",      "OUTPUT",    "PAINT",    "PALETTE", "PCOPY",   "PEEK",    "PEN",      "PLAY",
    "PMAP",     "POINT",     "POKE",     "POS",     "PRESET",  "PRINT",   "PSET",     "PUT",
    "RANDOM",   "RANDOMIZE", "READ",     "REDIM",   "REM",     "RESET",   "RESTORE",  "RESUME",
    "RETURN",   "RIGHT$",    "RMDIR",    "RND",     "RSET",    "RTRIM$",  "RUN",      "SADD",
    "SCREEN",   "SEEK",      "SEG",      "SELECT",  "SETMEM",  "SGN",     "SHARED",   "SHELL",
    "SIGNAL",   "SIN",       "SINGLE",   "SLEEP",   "SOUND",   "SPACE$",  "SPC",      "SQR",
    "STATIC",   "STEP",      "STICK",    "STOP",    "STR$",    "STRIG",   "STRING",   "STRING$",
    "SUB",      "SWAP",      "SYSTEM",   "TAB",     "TAN",     "THEN",    "TIME$",    "TIMER",
    "TO",       "TROFF",     "TRON",     "TYPE",    "UBOUND",  "UCASE$",  "UEVENT",   "UNLOCK",
    "UNTIL",    "USING",     "VAL",      "VARPTR",  "VARPTR$", "VARSEG",  "VIEW",     "WAIT",
    "WEND",     "WHILE",     "WIDTH",    "WINDOW",  "WRITE",   "XOR",
});

// Compares exactly, so the word must already be in capitals and carry its $ if the table's entry
// has one. The search is linear and doesn't depend on the table's order.
bool Listed(const std::string& word) {
  return std::find(kReserved.begin(), kReserved.end(), word) != kReserved.end();
}

}  // namespace

// The span views a constant with static storage, so it stays valid for the whole run and the
// caller has nothing to free.
std::span<const std::string_view> QuickBasicReservedWords() {
  return kReserved;
}

// Only a $ may be left on the name: "Date$" is still found, but "Print%" is not, since no entry
// ends in %.
bool IsQuickBasicReservedWord(std::string_view name) {
  const std::string upper = Upper(name);
  // For "date", DATE is not in the table but DATE$ is, so the name is refused; "print" is found at
  // the first look. An empty name gives false, as neither an empty word nor a bare $ is listed.
  return Listed(upper) || Listed(upper + "$");
}

}  // namespace tesselo::tsl::test
