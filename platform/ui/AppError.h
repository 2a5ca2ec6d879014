#pragma once

#include <QString>

#include <stdexcept>

// Base of the errors the program raises for the person to read. what() holds
// the UTF-8 bytes of the message, so code that only knows std::exception
// still shows the Chinese text intact.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& msg);
    ~AppError() override;

    virtual QString message() const;
};
