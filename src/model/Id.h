#pragma once

#include <QString>

// Identifiers for cards and every database row: 21 characters drawn uniformly from the
// 64-character URL-safe alphabet by the operating system's secure random source.
namespace Id {

inline constexpr int kLength = 21;
inline constexpr char kAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";

QString newId();

}  // namespace Id
