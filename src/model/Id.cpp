#include "model/Id.h"

#include <QRandomGenerator>

#include <array>

namespace Id {

QString newId() {
    static_assert(sizeof(kAlphabet) - 1 == 64, "the alphabet has 64 characters");
    // 64 symbols: the low six bits of each secure random byte pick one without bias.
    std::array<quint32, (kLength + 3) / 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    QString id(kLength, Qt::Uninitialized);
    QChar* out = id.data();
    for (int i = 0; i < kLength; ++i) {
        const quint32 byte = (words[i / 4] >> ((i % 4) * 8)) & 0xFF;
        out[i] = QLatin1Char(kAlphabet[byte & 63]);
    }
    return id;
}

}  // namespace Id
