// Console questions of every program: the any-key wait, yes/no, the one-key
// menu, the value prompts with a default, the stop question and the one
// termination routine, and the value read-out and help screen of the graph
// cursors.  Texts are Shift-JIS; columns count bytes.
//
// Modules: ANYKEY (ABORTRUN, ANYKEY, ABORTASK, WAITREADY, YESNO and the STOP
// key handler), DFINPUT (DFINREAL, DFININT, DFINTEXT), PRNHELP (SHOWVAL,
// CURHELP) and SELMENU.  DECTAB is in dectab.h.  None keeps state.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/array.h"

namespace lib {

// Waits for one key with "何かキーを押してください"; the prompt is erased after.
void ANYKEY();
// "準備ができたら" followed by ANYKEY's prompt on the same line.
void WAITREADY();
// message + "  Yes or No  "; -1 yes, 0 no.
std::int16_t YESNO(const std::string& message);
// One-key menu over keys (upper-case letters or digits); default "" or one of
// them; returns the key (upper case).
std::string SELMENU(const std::string& keys, const std::string& dflt);
// "中止してよろしいですか ?  "; returns only when the answer is not yes.
void ABORTASK();
// Beep, "実行を中止します。", all files closed, the printer placeholder
// deleted unless a file error is being handled; ends the program.
[[noreturn]] void ABORTRUN();

float DFINREAL(const std::string& prompt, float dflt);
// lo == hi on entry: set to -32768 and 32767 in the caller's variables.
std::int16_t DFININT(const std::string& prompt, std::int16_t dflt, std::int16_t& lo,
                     std::int16_t& hi);
std::string DFINTEXT(const std::string& prompt, const std::string& dflt);

// Value read-out on a status line; returns i.
std::int16_t SHOWVAL(std::int16_t row, std::int16_t col, const std::string& label,
                     const rt::Array<float>& a, const std::string& unit, std::int16_t i);
// Help screen of a graph cursor: the caller's key lines, then the common ones.
void CURHELP(const std::string& keys, std::int16_t row);

}  // namespace lib
