// The words of the report page in each language it is written in (UTF-8). A text with {1},
// {2}, ... takes figures or names in those places (see fill_text).
#pragma once
#include <initializer_list>
#include <string>

#include "tools/report/leg_checks.h"
#include "tools/report/text_language.h"

struct page_texts {
  const char *lang;  // the page's lang attribute
  const char *title, *heading, *folder;
  const char *summary;  // {1} legs, {2} files, {3} players (files_* and players_* filled)
  const char *files_one, *files_many, *players_one, *players_many;  // {1} the count
  const char *not_throwable;                     // {1} legs that cannot have been thrown
  const char *empty_folder, *no_legs;            // {1} files
  const char *players, *players_note;
  const char *player, *start, *legs, *average, *lowest, *highest, *first9, *best_leg,
      *average_leg, *in_visits, *checkout_highest, *checkout_average, *leg_averages;
  const char *histogram_bar, *histogram_bar_one, *and_up;  // {1} range, {2} legs
  const char *no_name, *no_name_why;  // {1} the files the legs come from
  const char *files, *file, *won_legs, *why_none, *warnings;
  const char *legs_by_player, *legs_one, *legs_many;  // {1} legs
  const char *leg, *visits, *checkout, *adds_up, *thrown, *points_left, *yes, *no;
  const char *list_separator;
  const char *show_legs, *legs_need_script;
  const char *show_files, *files_need_script;  // {1} files the script lists
  const char *players_average, *spellings_note;
};

const page_texts &page_texts_for(text_language language);

// t with {1}, {2}, ... replaced by the values in that order.
std::string fill_text(const char *t, std::initializer_list<std::string> values);

// The sentence of what cannot have been thrown in a leg, with {1} for the round and {2} for
// the score: a visit, a checkout, or a whole leg checked out in its one visit.
enum leg_problem_sentence { LEG_SENTENCE_VISIT, LEG_SENTENCE_CHECKOUT, LEG_SENTENCE_ONE_VISIT };
const char *leg_problem_template(int sentence, text_language language);

// What cannot have been thrown in a leg, as a sentence (UTF-8); "" for a throwable leg.
std::string leg_problem_text(const leg_problem &problem, text_language language);
