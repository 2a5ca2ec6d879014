#pragma once
// Whether this build runs under AddressSanitizer: its shadow memory and
// quarantine make memory figures meaningless and an address-space limit
// unusable, and every step several times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif
#else
constexpr bool kSanitizedBuild = false;
#endif
