#pragma once

// Binary property lists assembled object by object, for shapes that no
// writer produces, and the hostile ones every reader of property lists must
// refuse: small files whose shared objects expand to gigabytes or to
// millions of values.

#include <QByteArray>
#include <QList>

namespace HostilePropertyLists {

// objects[i] is the encoded object with index i; references are two bytes
// wide, offsets four.
inline QByteArray binaryPlist(const QList<QByteArray> &objects, quint64 top = 0)
{
    QByteArray out("bplist00");
    QList<quint32> offsets;
    for (const QByteArray &object : objects) {
        offsets.append(quint32(out.size()));
        out += object;
    }
    const quint64 tableOffset = quint64(out.size());
    for (quint32 offset : offsets)
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((offset >> shift) & 0xff));
    out.append(QByteArray(6, '\0'));
    out.append(char(4)); // offset size
    out.append(char(2)); // reference size
    for (quint64 value : {quint64(objects.size()), top, tableOffset})
        for (int shift = 56; shift >= 0; shift -= 8)
            out.append(char((value >> shift) & 0xff));
    return out;
}

// An array of up to 14 references.
inline QByteArray arrayObject(const QList<quint16> &refs)
{
    QByteArray object(1, char(0xA0 | refs.size()));
    for (quint16 ref : refs) {
        object.append(char(ref >> 8));
        object.append(char(ref & 0xff));
    }
    return object;
}

// Arrays of two references to the next, levels deep, ending in the leaf:
// 2^levels copies of the leaf.
inline QByteArray doublingPlist(int levels, const QByteArray &leaf)
{
    QList<QByteArray> objects;
    for (int i = 0; i < levels; ++i)
        objects.append(arrayObject({quint16(i + 1), quint16(i + 1)}));
    objects.append(leaf);
    return binaryPlist(objects);
}

// A data object of that many bytes.
inline QByteArray dataObject(quint16 size)
{
    QByteArray object(1, char(0x4F));
    object.append(char(0x11)); // a two-byte integer length follows
    object.append(char(size >> 8));
    object.append(char(size & 0xff));
    object.append(QByteArray(size, 'x'));
    return object;
}

// 4 KiB of data shared half a million times: 2 GiB once expanded, from a
// file of 4 KiB.
inline QByteArray expandsToGigabytes()
{
    return doublingPlist(19, dataObject(4096));
}

// Two million values from some 230 bytes: little memory each, but every one
// is decoded on its own.
inline QByteArray expandsToMillionsOfValues()
{
    return doublingPlist(20, QByteArray(1, char(0x09)));
}

// A dictionary such as a backup's snapshot information, finished at the
// property-list epoch, whose "note" expands to 2 GiB of shared data.
inline QByteArray finishedSnapshotInfoExpandingToGigabytes()
{
    QList<QByteArray> objects;
    objects.append(QByteArray("\xD2\x00\x01\x00\x03\x00\x02\x00\x04", 9));
    objects.append(QByteArray("\x5F\x10\x10", 3) + "backupFinishDate");
    objects.append(QByteArray("\x33", 1) + QByteArray(8, '\0'));
    objects.append(QByteArray("\x54", 1) + "note");
    for (int i = 0; i < 19; ++i)
        objects.append(arrayObject({quint16(objects.size() + 1), quint16(objects.size() + 1)}));
    objects.append(dataObject(4096));
    return binaryPlist(objects);
}

} // namespace HostilePropertyLists
