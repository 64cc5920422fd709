#pragma once

#include <QUrl>

// The user agreement and the privacy policy as web pages, opened in the system browser: the
// English pages on Apple systems whose interface is not Chinese, else the Chinese ones.
namespace LegalPages {

QUrl userAgreement();
QUrl privacy();

}  // namespace LegalPages
