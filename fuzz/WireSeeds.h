#pragma once
// The seed frames of the wire fuzzer: a valid request and reply of every
// operation, a whole session in one stream, and broken frames of the kinds a
// hostile or broken peer sends. Written to fuzz/seeds/ by wire_seeds.
#include <QByteArray>
#include <QString>
#include <QVector>

namespace wirefuzz {

struct Seed {
    QString name;  // file name; "ok-" seeds decode, "bad-" seeds are refused somewhere
    QByteArray bytes;
};

QVector<Seed> seeds();

}  // namespace wirefuzz
