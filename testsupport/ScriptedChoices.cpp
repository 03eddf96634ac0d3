/*
 * Answers questions from a first-in, first-out queue that the test fills beforehand, and logs each
 * one asked.
 */
#include <gtest/gtest.h>

#include "testsupport/TestSupport.h"

namespace pile::test {

void ScriptedChoices::Expect(std::string textPart, int answer, std::string folder) {
  expected_.push_back({std::move(textPart), answer, std::move(folder)});
}

pile::choice::Answer ScriptedChoices::Ask(const pile::choice::Question& q) {
  asked_.push_back(q);
  if (expected_.empty()) {
    ADD_FAILURE() << "unscripted question: [" << q.caption << "] " << q.dialog << " " << q.text;
    return {q.nonInteractiveAnswer, {}};
  }
  // Copied, since the erase destroys the front element.
  Expected e = expected_.front();
  expected_.erase(expected_.begin());
  // A mismatch does not return early: its entry is used up and its answer given, so later
  // questions stay aligned.
  EXPECT_NE(q.text.find(e.textPart), std::string::npos)
      << "question \"" << q.text << "\" does not contain \"" << e.textPart << "\"";
  return {e.answer, e.folder};
}

void ScriptedChoices::Reset() {
  expected_.clear();
  asked_.clear();
}

ScriptedChoices& Choices() {
  // One object for the tests, main()'s handler and the listener's reset.
  static ScriptedChoices choices;
  return choices;
}

}  // namespace pile::test
