// Secrets in memory (a password, the authorization header made from it):
// overwritten when no longer needed.
#pragma once

// Overwrites every character of text (a std::string or std::wstring) with
// zeros, in a way the compiler keeps, and empties it.
template <typename Text>
void WipeText(Text* text) {
  if (!text->empty()) {
    volatile typename Text::value_type* p = &(*text)[0];
    for (typename Text::size_type i = 0; i < text->size(); ++i) p[i] = 0;
  }
  text->clear();
}
