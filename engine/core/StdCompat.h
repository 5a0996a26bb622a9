#pragma once
// StdCompat: the few standard-library pieces that an older C++ library (the one
// the browser build compiles against) lacks, behind one spelling that builds on
// both. Include <coroutine> through this header, and format numbers with
// engine::ToChars instead of std::to_chars.
//
// - Coroutines: an older library has them only as std::experimental; its names
//   are brought into std, which the compiler then finds as the standard ones.
// - ToChars: std::to_chars for integers everywhere and for floats where the
//   library has it; elsewhere a float is written with the fewest significant
//   digits that read back to the same float, which is what the shortest form of
//   std::to_chars gives (the text may differ in layout, never in value).
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

namespace engine {

template <class Int, std::enable_if_t<std::is_integral_v<Int>, int> = 0>
std::to_chars_result ToChars(char* first, char* last, Int value) {
  return std::to_chars(first, last, value);
}

inline std::to_chars_result ToChars(char* first, char* last, float value) {
#if defined(__cpp_lib_to_chars) || defined(__GLIBCXX__)
  return std::to_chars(first, last, value);
#else
  // Shortest round trip by trying 1 to 9 significant digits (9 always reads back).
  for (int digits = 1; digits <= 9; ++digits) {
    char buffer[48];
    const int n = std::snprintf(buffer, sizeof(buffer), "%.*g", digits, static_cast<double>(value));
    if (n <= 0 || n >= static_cast<int>(sizeof(buffer))) break;
    if (digits < 9 && std::strtof(buffer, nullptr) != value) continue;
    if (n > last - first) return {last, std::errc::value_too_large};
    for (int i = 0; i < n; ++i) first[i] = buffer[i];
    return {first + n, std::errc()};
  }
  return {last, std::errc::value_too_large};
#endif
}

}  // namespace engine
