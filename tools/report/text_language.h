#pragma once
// The language of the texts a program writes for its user.
enum text_language { text_language_english, text_language_japanese };
