/*
 * Builds the message and its UTF-8 copy, which what returns, once at construction.
 */
#include "markup/ParseException.h"

ParseException::ParseException(QString expected, QString found)
    : m_expected(std::move(expected)), m_found(std::move(found)) {
    // The ellipsis is added even when found has 100 characters or fewer.
    m_message = QLatin1String("Expect [") + m_expected + QLatin1String("], found [") +
                m_found.left(100) + QLatin1String("...]");
    m_what = m_message.toUtf8();
}
