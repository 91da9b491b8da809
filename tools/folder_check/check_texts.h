// The folder check's texts, from its string tables in English and Japanese. The language is
// chosen as the plug-in's dialog is chosen, by the user's UI language, unless --lang says
// otherwise; the texts come out in the system's ANSI code page, as the names do.
#pragma once
#include <string>

#include "tools/folder_check/check_text_ids.h"
#include "tools/report/text_language.h"

// The user's UI language: Japanese when it is Japanese, English otherwise.
text_language user_text_language();

// The language check_text uses from now on (English until this is called).
void set_check_language(text_language language);
text_language check_language();

// "en" and "ja" (case ignored) to a language. 1 when the text names one.
int parse_text_language(const char *text, text_language *language);

// Text id in the chosen language, converted to the ANSI code page; "" when there is none.
std::string check_text(unsigned id);
// Text id used as a printf format.
std::string check_textf(unsigned id, ...);
