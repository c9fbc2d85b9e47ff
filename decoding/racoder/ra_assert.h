#pragma once
// Internal-limit checks of the repeat-accumulate units. Unlike assert() they stay on in release
// builds: a broken limit would otherwise write past the static arrays.

[[noreturn]] void ra_assert_fail(const char *condition, const char *file, int line);

#define RA_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : ra_assert_fail(#condition, __FILE__, __LINE__))
