#pragma once

#include <QString>

// The service access code lives in "KMV7.ini" as a salted PBKDF2-SHA-256 hash, never in the
// program: "pbkdf2-sha256$<rounds>$<salt, base64>$<key, base64>". KMV7 --set-service-code writes
// it; the service page checks a typed code against it.
class cServiceCode
{
public:
    static constexpr const char *SettingKey = "service/code_hash";
    static constexpr const char *Scheme = "pbkdf2-sha256";
    static constexpr int Rounds = 100000;
    // A stored hash with more rounds than this is refused rather than left to stall the page.
    static constexpr int MaxRounds = 1000000;
    // What the service page's field (lineEditService) takes; a longer code could never be typed.
    static constexpr int MaxLength = 20;
    static constexpr int SaltLength = 16;
    static constexpr int KeyLength = 32;

    // A new hash of `code` with a random salt.
    static QString hash(const QString &code);
    // True only when `stored` is a well-formed hash of `code`; an empty code or hash never
    // matches.
    static bool matches(const QString &stored, const QString &code);
    // Writes the hash of `code` into the ini file; false with the reason in `error` when the file
    // cannot be written or the code is empty.
    static bool store(const QString &iniFileName, const QString &code, QString *error);
};
