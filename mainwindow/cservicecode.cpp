/*
 * Hashes and verifies the service code with PBKDF2 over SHA-256. hash() draws a random salt and
 * joins scheme, rounds, base64 salt and base64 key with '$'. matches() splits such a string,
 * refuses anything malformed, derives the key again with the stored salt and rounds, and compares
 * the two keys in constant time. store() writes hash() under SettingKey in an ini file.
 */
#include "cservicecode.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSettings>
#include <QStringList>

namespace {

QByteArray deriveKey(const QString &code, const QByteArray &salt, int rounds)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, code.toUtf8(), salt,
                                              rounds, cServiceCode::KeyLength);
}

// Takes as long for every pair of one length, so the time tells nothing about a near miss.
bool equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    // Only equal lengths go through the timed loop; a different length returns at once.
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (int i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

} // namespace

QString cServiceCode::hash(const QString &code)
{
    QByteArray salt(SaltLength, Qt::Uninitialized);
    QRandomGenerator *random = QRandomGenerator::system();
    // bounded(256) gives 0 to 255, so each salt byte can take any value.
    for (char &byte : salt)
        byte = static_cast<char>(random->bounded(256));
    const QByteArray key = deriveKey(code, salt, Rounds);
    return QStringList {QLatin1String(Scheme), QString::number(Rounds),
                        QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64())}
            .join(QLatin1Char('$'));
}

bool cServiceCode::matches(const QString &stored, const QString &code)
{
    if (code.isEmpty())
        return false;
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != QLatin1String(Scheme))
        return false;
    bool isNumber = false;
    const int rounds = parts.at(1).toInt(&isNumber);
    // Fewer rounds than Rounds are refused too, so a stored string cannot lower the work of a
    // check below what hash() uses.
    if (!isNumber || rounds < Rounds || rounds > MaxRounds)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts.at(3).toLatin1());
    // The key must decode to exactly KeyLength bytes, since deriveKey always produces that many.
    if (salt.isEmpty() || key.size() != KeyLength)
        return false;
    return equalInConstantTime(deriveKey(code, salt, rounds), key);
}

bool cServiceCode::store(const QString &iniFileName, const QString &code, QString *error)
{
    if (code.isEmpty()) {
        *error = QStringLiteral("the service code must not be empty");
        return false;
    }
    if (QFileInfo(iniFileName).isDir()) {
        *error = QStringLiteral("%1 is a folder").arg(iniFileName);
        return false;
    }
    QSettings ini(iniFileName, QSettings::IniFormat);
    if (!ini.isWritable()) {
        *error = QStringLiteral("%1 cannot be written").arg(iniFileName);
        return false;
    }
    // sync() and the status check follow, because setValue alone may not have reached the file
    // yet.
    ini.setValue(QLatin1String(SettingKey), hash(code));
    ini.sync();
    if (ini.status() != QSettings::NoError) {
        *error = QStringLiteral("%1 could not be written").arg(iniFileName);
        return false;
    }
    return true;
}
