/*
 * Converts between QVariant trees and property lists in XML or binary form. Writing builds a
 * libplist node tree from the value and lets the library encode it. Reading takes one of two ways:
 * data that starts with "bplist00" is measured by BinaryShape, decoded by libplist and turned into
 * variants by fromNode, while other data goes to XmlReader, which builds the variants straight
 * from the token stream. A null node or an invalid QVariant signals failure on the way up, and the
 * Failure passed along carries the reason to the public functions, which report it through
 * QDError.
 */
#include "support/PropertyList.h"

#include "support/QDError.h"

#include <QDateTime>
#include <QStringList>
#include <QXmlStreamReader>

#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Seconds between the Unix epoch and the property-list epoch, 2001-01-01 UTC.
constexpr qint64 plistEpochOffsetSeconds = 978307200;

// plist_free releases a node with everything below it, so a pointer to the root owns the whole
// tree.
struct PlistDeleter
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPointer = std::unique_ptr<void, PlistDeleter>;

// The reason a conversion failed. Code 0 means that nothing has been recorded yet, so a real error
// code must not be 0.
struct Failure
{
    int code = 0;
    QString description;
};

// Declared ahead because the container functions and toNode call one another.
plist_t toNode(const QVariant &value, int depth, Failure &failure);

// Keeps the first failure and ignores later ones: the innermost call knows the precise reason, and
// the general messages added on the way out must not replace it. Returns false so that a check can
// record its failure and return in one statement.
bool fail(Failure &failure, int code, QString description)
{
    if (failure.code == 0) {
        failure.code = code;
        failure.description = std::move(description);
    }
    return false;
}

// The library takes keys and strings as C strings, which end at the first NUL, so a text with a
// NUL in the middle would be stored cut short. Such a text gives no value, and the caller refuses
// it.
std::optional<QByteArray> utf8WithoutNul(const QString &text)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.contains('\0'))
        return std::nullopt;
    return utf8;
}

// Works for QVariantMap and QVariantHash alike, since both offer the same iterators. The caller
// owns the returned node. On an early return the PlistPointer frees the dictionary together with
// the items already put into it.
template<typename Map> plist_t dictionaryNode(const Map &map, int depth, Failure &failure)
{
    PlistPointer dict(plist_new_dict());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const std::optional<QByteArray> key = utf8WithoutNul(it.key());
        if (!key) {
            fail(failure, PropertyList::NotSerializable,
                 QStringLiteral("a dictionary key holds a NUL character"));
            return nullptr;
        }
        plist_t item = toNode(it.value(), depth + 1, failure);
        if (!item)
            return nullptr;
        // The dictionary takes ownership of the item here, so the item must not be freed
        // separately.
        plist_dict_set_item(dict.get(), key->constData(), item);
    }
    return dict.release();
}

plist_t arrayNode(const QVariantList &list, int depth, Failure &failure)
{
    PlistPointer array(plist_new_array());
    for (const QVariant &element : list) {
        plist_t item = toNode(element, depth + 1, failure);
        if (!item)
            return nullptr;
        // The array owns the item from here on, and frees it if a later element fails.
        plist_array_append_item(array.get(), item);
    }
    return array.release();
}

// Returns a new node that the caller owns, or null with the failure recorded. The root stands at
// depth 0 and each container passes depth + 1 to its elements, so a value at exactly maximumDepth
// is still accepted.
plist_t toNode(const QVariant &value, int depth, Failure &failure)
{
    if (depth > PropertyList::maximumDepth) {
        fail(failure, PropertyList::TooDeep, QStringLiteral("the value is nested too deeply"));
        return nullptr;
    }
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
        return dictionaryNode(value.toMap(), depth, failure);
    case QMetaType::QVariantHash:
        return dictionaryNode(value.toHash(), depth, failure);
    case QMetaType::QVariantList:
    // toList turns a QStringList into a list of string variants, so both kinds share one path.
    case QMetaType::QStringList:
        return arrayNode(value.toList(), depth, failure);
    case QMetaType::QString: {
        const std::optional<QByteArray> utf8 = utf8WithoutNul(value.toString());
        if (!utf8) {
            fail(failure, PropertyList::NotSerializable, QStringLiteral("a string holds a NUL character"));
            return nullptr;
        }
        return plist_new_string(utf8->constData());
    }
    case QMetaType::QByteArray: {
        const QByteArray data = value.toByteArray();
        return plist_new_data(data.constData(), quint64(data.size()));
    }
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
        // Integers are stored as 64-bit two's complement, which the binary
        // format reads back as signed.
        return plist_new_uint(quint64(value.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar: {
        const quint64 number = value.toULongLong();
        // fromNode reads the 64 bits as signed, so 2^63 would come back as -2^63. Such numbers are
        // refused instead of changing their sign.
        if (number > quint64(std::numeric_limits<qint64>::max())) {
            fail(failure, PropertyList::NotSerializable, QStringLiteral("an integer is out of range"));
            return nullptr;
        }
        return plist_new_uint(number);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        // Leaves the switch for the general failure at the end, so an invalid date is reported
        // like a type that cannot be stored.
        if (!dateTime.isValid())
            break;
        const qint64 msecs = dateTime.toMSecsSinceEpoch() - plistEpochOffsetSeconds * 1000;
        qint64 seconds = msecs / 1000;
        qint64 milliseconds = msecs % 1000;
        // Division truncates toward zero, so a time before 2001 can leave a negative remainder.
        // For -1500 ms it gives -1 s and -500 ms, which becomes -2 s and 500 ms; the fraction is
        // then between 0 and 999.
        if (milliseconds < 0) {
            seconds -= 1;
            milliseconds += 1000;
        }
        // The seconds are narrowed to 32 bits below, which reaches about 68 years to either side
        // of 2001. A date further away would wrap to a different one.
        if (seconds < std::numeric_limits<qint32>::min() || seconds > std::numeric_limits<qint32>::max()) {
            fail(failure, PropertyList::NotSerializable, QStringLiteral("a date is out of range"));
            return nullptr;
        }
        return plist_new_date(qint32(seconds), qint32(milliseconds * 1000));
    }
    default:
        break;
    }
    // Reached by the default case and by an invalid date. An invalid QVariant has no type name,
    // hence the substitute word.
    fail(failure, PropertyList::NotSerializable,
         QStringLiteral("a value of type %1 has no property-list form")
             .arg(QString::fromLatin1(value.metaType().name() ? value.metaType().name() : "invalid")));
    return nullptr;
}

// Turns a node into a variant and leaves the node with its owner. A container gives up as soon as
// one element comes back invalid, so a partly converted list or map is not returned.
QVariant fromNode(plist_t node, int depth, Failure &failure)
{
    if (depth > PropertyList::maximumDepth) {
        fail(failure, PropertyList::TooDeep, QStringLiteral("the property list is nested too deeply"));
        return {};
    }
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        if (!iter)
            return map;
        for (;;) {
            char *key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, &key, &item);
            // A null item marks the end of the dictionary. The key is a copy made by the library
            // for the caller, so it is freed on this path as well as after its conversion below.
            if (!item) {
                free(key);
                break;
            }
            QVariant converted = fromNode(item, depth + 1, failure);
            const QString keyText = QString::fromUtf8(key);
            free(key);
            if (!converted.isValid()) {
                // The iterator was allocated by plist_dict_new_iter and belongs to this function,
                // so this exit must free it just as the normal end does.
                free(iter);
                return {};
            }
            map.insert(keyText, std::move(converted));
        }
        free(iter);
        return map;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        list.reserve(qsizetype(count));
        for (uint32_t i = 0; i < count; ++i) {
            QVariant converted = fromNode(plist_array_get_item(node, i), depth + 1, failure);
            if (!converted.isValid())
                return {};
            list.append(std::move(converted));
        }
        return list;
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char *text = plist_get_string_ptr(node, &length);
        // The length comes from the node, so the text is not measured again. A missing text
        // becomes an empty string that is not null.
        return text ? QString::fromUtf8(text, qsizetype(length)) : QString(QLatin1String(""));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char *data = plist_get_data_ptr(node, &length);
        return data ? QByteArray(data, qsizetype(length)) : QByteArray("");
    }
    case PLIST_BOOLEAN: {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        return bool(flag);
    }
    case PLIST_UINT: {
        uint64_t number = 0;
        plist_get_uint_val(node, &number);
        // The counterpart of the signed case in toNode: -1 is stored as 2^64 - 1 and comes back as
        // -1.
        return qint64(number);
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(node, &number);
        return number;
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // Widened to 64 bits before the multiplication, which would overflow 32 bits. What lies
        // below a millisecond is dropped: 1 s and 250999 microseconds give 978307201250 ms.
        const qint64 msecs = (qint64(seconds) + plistEpochOffsetSeconds) * 1000 + microseconds / 1000;
        return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
    }
    default:
        break;
    }
    fail(failure, PropertyList::NotAPropertyList,
         QStringLiteral("the property list holds an unsupported value"));
    return {};
}

// The binary format stores every object once and refers to it by index, so
// a small file can describe a deep chain or a value that expands to billions
// of copies; the decoder walks such structures recursively and builds every
// copy. This walk measures both without recursion and with each object
// visited once, and lets only lists within the limits through.
class BinaryShape
{
public:
    // Keeps a pointer into the data without copying it, so the byte array must outlive this object
    // and stay unchanged.
    explicit BinaryShape(const QByteArray &data)
        : m_bytes(reinterpret_cast<const uchar *>(data.constData()))
        , m_size(quint64(data.size()))
        , m_allowance(PropertyList::expansionAllowance(qint64(data.size())))
    { }

    // Reads the trailer in the last 32 bytes, holds its numbers against the size of the data, and
    // then walks from the top object. The members set here are what later reads rely on: for any
    // object number below m_objectCount, the entry in the offset table lies inside the data.
    bool check(Failure &failure)
    {
        // The 8-byte header and the trailer must both fit; otherwise the trailer pointer below
        // would point before the data.
        if (m_size < 8 + 32)
            return fail(failure, PropertyList::NotAPropertyList,
                        QStringLiteral("the binary property list is truncated"));
        const uchar *trailer = m_bytes + m_size - 32;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        const quint64 objectCount = readBigEndian(trailer + 8, 8);
        const quint64 topObject = readBigEndian(trailer + 16, 8);
        const quint64 tableOffset = readBigEndian(trailer + 24, 8);
        const quint64 tableEnd = m_size - 32;
        // The widths are tested first, as one of them is the divisor at the end and readBigEndian
        // can hold no more than 8 bytes. Dividing the room avoids a product that could overflow: a
        // table from 100 to 160 with 2-byte entries has room for 30 objects.
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8 || objectCount == 0
            || topObject >= objectCount || tableOffset < 8 || tableOffset > tableEnd
            || objectCount > (tableEnd - tableOffset) / m_offsetSize)
            return fail(failure, PropertyList::NotAPropertyList,
                        QStringLiteral("the binary property list is malformed"));
        m_objectCount = objectCount;
        m_tableOffset = tableOffset;
        return walk(topObject, failure);
    }

private:
    // What an object costs as built, with its shared objects expanded: its
    // values, the bytes they hold, and the levels below it summed over its
    // values (the decoding steps of a value grow with its depth).
    struct Cost
    {
        qint64 values = 0;
        qint64 bytes = 0;
        // An array of two strings has 3 values and depths 2, as each string is one level down.
        // Inside another array that makes 4 values and depths 5: one level for the inner array and
        // two for each string.
        qint64 depths = 0;

        // The cost of the object standing at the top, a lower bound of what
        // it costs wherever it stands.
        qint64 total() const { return bytes + PropertyList::decodingStepCost * (values + depths); }
    };

    // One object on the current path, taking the place of a call in a recursive walk. nextChild
    // counts the references already followed, and refsOffset is the byte position of the first
    // one.
    struct Frame
    {
        quint64 object;
        quint64 childCount;
        quint64 nextChild;
        quint64 refsOffset;
        quint64 keyCount; // a dictionary's first refs name its keys
        Cost cost;
    };

    // OnPath means that the object's frame is still on the path, so meeting it again is a cycle.
    // Done means that its entry in the cost table is final.
    enum State : quint8 { Unvisited, OnPath, Done };

    // Joins the bytes with the highest first: 01 02 gives 258. The caller must have checked that
    // the bytes lie inside the data and that the width is at most 8.
    static quint64 readBigEndian(const uchar *p, unsigned width)
    {
        quint64 value = 0;
        for (unsigned i = 0; i < width; ++i)
            value = (value << 8) | p[i];
        return value;
    }

    // The object number must be below m_objectCount, which the callers ensure. An accepted offset
    // lies between the header and the offset table, so at least the marker byte can be read there.
    bool objectOffset(quint64 object, quint64 *offset) const
    {
        *offset = readBigEndian(m_bytes + m_tableOffset + object * m_offsetSize, m_offsetSize);
        return *offset >= 8 && *offset < m_tableOffset;
    }

    // A dictionary key must be a string, and one without NUL characters: the
    // decoder reads keys as C strings and aborts on one that holds a NUL.
    bool isKeyString(quint64 object) const
    {
        quint64 offset = 0;
        if (!objectOffset(object, &offset))
            return false;
        const uchar marker = m_bytes[offset];
        const uchar kind = marker >> 4;
        if (kind != 0x5 && kind != 0x6)
            return false;
        quint64 count = 0;
        quint64 position = 0;
        if (!lengthAfterMarker(offset, &count, &position))
            return false;
        const unsigned unit = kind == 0x6 ? 2 : 1;
        // lengthAfterMarker leaves position at or before the table, so the subtraction cannot
        // wrap. Dividing the room instead of multiplying the count keeps a huge count from
        // overflowing.
        if (count > (m_tableOffset - position) / unit)
            return false;
        for (quint64 i = 0; i < count; ++i) {
            const uchar *p = m_bytes + position + i * unit;
            // A two-byte character is NUL when both of its bytes are zero. The letter A is stored
            // as 00 41 and passes.
            if (p[0] == 0 && (unit == 1 || p[1] == 0))
                return false;
        }
        return true;
    }

    // The element count that follows a marker: its low four bits, or when
    // those are all set, the integer object that follows.
    bool lengthAfterMarker(quint64 offset, quint64 *count, quint64 *position) const
    {
        *count = m_bytes[offset] & 0x0F;
        *position = offset + 1;
        // Marker 53 has the count 3 in itself, and the content starts one byte after it. For 5F 10
        // 14 the count is in the one-byte integer that follows, 20, and the content starts three
        // bytes after the marker.
        if (*count != 0x0F)
            return true;
        if (*position >= m_tableOffset)
            return false;
        const uchar intMarker = m_bytes[*position];
        // The low bits give the integer's width as a power of two: 0 to 3 stand for 1, 2, 4 and 8
        // bytes. A wider one would not fit the 64-bit count.
        if ((intMarker >> 4) != 0x1 || (intMarker & 0x0F) > 3)
            return false;
        const unsigned width = 1u << (intMarker & 0x0F);
        if (*position + 1 + width > m_tableOffset)
            return false;
        *count = readBigEndian(m_bytes + *position + 1, width);
        *position += 1 + width;
        return true;
    }

    // Reads an object's marker: the references of a container (none for the
    // other kinds), and the bytes of text or data that a string or data
    // object holds.
    bool objectShape(quint64 object, Frame *frame) const
    {
        quint64 offset = 0;
        if (!objectOffset(object, &offset))
            return false;
        const uchar kind = m_bytes[offset] >> 4;
        // Objects of other kinds have no length to check and no references to follow. They keep
        // the frame as enter filled it and count as one value at the base cost.
        if (kind != 0x4 && kind != 0x5 && kind != 0x6 && kind != 0xA && kind != 0xC && kind != 0xD)
            return true;
        quint64 count = 0;
        quint64 position = 0;
        if (!lengthAfterMarker(offset, &count, &position))
            return false;
        if (kind == 0x4 || kind == 0x5 || kind == 0x6) {
            const unsigned unit = kind == 0x6 ? 2 : 1;
            if (count > (m_tableOffset - position) / unit)
                return false;
            // Added to the base cost that enter has already put there. The count was checked
            // against the data just above, so the product stays small.
            frame->cost.bytes += qint64(count * unit);
            return true;
        }
        const quint64 refCount = kind == 0xD ? count * 2 : count;
        // The plain count is tested first because doubling may wrap: a dictionary count of 2^63
        // gives a refCount of 0, which would pass the second test. For a dictionary of 3 entries
        // there are 6 references, the keys at 0 to 2 and the values at 3 to 5.
        if (count > m_tableOffset || refCount > (m_tableOffset - position) / m_refSize)
            return false;
        frame->childCount = refCount;
        frame->refsOffset = position;
        frame->keyCount = kind == 0xD ? count : 0;
        return true;
    }

    // Adds a child's cost to its container's; false when that is over the
    // allowance (all parts stay below it, so nothing overflows).
    bool add(Frame &frame, const Cost &child, Failure &failure) const
    {
        frame.cost.values += child.values;
        frame.cost.bytes += child.bytes;
        // Under this container every value of the child stands one level deeper than before, so
        // the sum grows by one for each of them on top of the child's own sum.
        frame.cost.depths += child.depths + child.values;
        if (frame.cost.total() > m_allowance)
            return fail(failure, PropertyList::TooLarge, QStringLiteral("the property list is too large"));
        return true;
    }

    // Walks depth first with its own stack. An object's cost is worked out once and reused
    // wherever it is referred to again, so the effort follows the number of references and not the
    // expanded size. Ten arrays, of which each but the last holds the next one twice, stand for
    // 1023 values but have 18 references to follow.
    bool walk(quint64 top, Failure &failure)
    {
        // check has made sure that the offset table has room for this many objects, so the size of
        // the data bounds both tables.
        std::vector<State> state(m_objectCount, Unvisited);
        std::vector<Cost> costs(m_objectCount);
        std::vector<Frame> path;
        auto enter = [&](quint64 object) {
            // A new frame counts the object itself as one value with no levels below it;
            // objectShape then fills in the references and the text or data bytes.
            Frame frame {object, 0, 0, 0, 0, {1, PropertyList::expandedValueCost, 0}};
            if (!objectShape(object, &frame))
                return fail(failure, PropertyList::NotAPropertyList,
                            QStringLiteral("the binary property list is malformed"));
            // The path may hold at most maximumDepth objects, with the top one included.
            if (path.size() >= size_t(PropertyList::maximumDepth))
                return fail(failure, PropertyList::TooDeep,
                            QStringLiteral("the property list is nested too deeply"));
            if (frame.cost.total() > m_allowance)
                return fail(failure, PropertyList::TooLarge,
                            QStringLiteral("the property list is too large"));
            state[object] = OnPath;
            path.push_back(frame);
            return true;
        };
        if (!enter(top))
            return false;
        while (!path.empty()) {
            Frame &frame = path.back();
            // All references have been followed, so the cost is final. An object without
            // references gets here on its first turn.
            if (frame.nextChild == frame.childCount) {
                state[frame.object] = Done;
                costs[frame.object] = frame.cost;
                // Copied before pop_back, since frame refers to the element that is about to go.
                const Cost finished = frame.cost;
                path.pop_back();
                if (!path.empty() && !add(path.back(), finished, failure))
                    return false;
                continue;
            }
            const quint64 child =
                readBigEndian(m_bytes + frame.refsOffset + frame.nextChild * m_refSize, m_refSize);
            const bool isKey = frame.nextChild < frame.keyCount;
            // Must come before enter, whose push_back may move the frames and leave this reference
            // dangling. It also makes the walk go on with the following child when it returns to
            // this container.
            ++frame.nextChild;
            // The object number is tested first because isKeyString and the state table both rely
            // on it. A key that passes is then walked like any other child, so its text counts
            // toward the cost.
            if (child >= m_objectCount || (isKey && !isKeyString(child)))
                return fail(failure, PropertyList::NotAPropertyList,
                            QStringLiteral("the binary property list is malformed"));
            switch (state[child]) {
            case OnPath:
                return fail(failure, PropertyList::NotAPropertyList,
                            QStringLiteral("the binary property list contains itself"));
            case Done:
                // A shared object is charged in full again without another descent, because the
                // decoder builds a further copy of it here.
                if (!add(frame, costs[child], failure))
                    return false;
                break;
            case Unvisited:
                if (!enter(child))
                    return false;
                break;
            }
        }
        return true;
    }

    const uchar *m_bytes;
    quint64 m_size;
    qint64 m_allowance;
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_tableOffset = 0;
};

QVariant parseBinary(const QByteArray &data, Failure &failure)
{
    // plist_from_bin takes a 32-bit length, to which a larger size would be cut down in the cast
    // below.
    if (quint64(data.size()) > std::numeric_limits<uint32_t>::max()) {
        fail(failure, PropertyList::TooLarge, QStringLiteral("the property list is too large"));
        return {};
    }
    BinaryShape shape(data);
    // Has to come before plist_from_bin: the depth test in fromNode applies to a tree that the
    // decoder has already built.
    if (!shape.check(failure))
        return {};
    plist_t rawRoot = nullptr;
    plist_from_bin(data.constData(), uint32_t(data.size()), &rawRoot);
    PlistPointer root(rawRoot);
    if (!root) {
        fail(failure, PropertyList::NotAPropertyList, QStringLiteral("the data is not a property list"));
        return {};
    }
    return fromNode(root.get(), 0, failure);
}

// XML property lists are read with Qt's streaming reader, which keeps no tree
// of its own: the nesting limit holds before anything deep is built.
class XmlReader
{
public:
    explicit XmlReader(const QByteArray &data)
        : m_xml(data)
    { }

    // Accepts a plist element with exactly one value, or a bare value as the root element. Inside
    // a plist element the value starts at depth 1, so that element uses up one level of the limit.
    QVariant read(Failure &failure)
    {
        if (!nextElement())
            return invalid(failure);
        QVariant value;
        if (m_xml.name() == u"plist") {
            if (!nextElement())
                return invalid(failure);
            value = readValue(1, failure);
            if (!value.isValid() || !expectEnd())
                return invalid(failure);
        } else {
            value = readValue(0, failure);
            if (!value.isValid())
                return invalid(failure);
        }
        // The value may be complete while the document is not: reading on to the end finds stray
        // text, a further element or a syntax error after it.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement() || (m_xml.isCharacters() && !m_xml.isWhitespace()))
                return invalid(failure);
        }
        if (m_xml.hasError())
            return invalid(failure);
        return value;
    }

private:
    // Ends a read with an invalid value. The general reason recorded last has no effect when a
    // more precise one, such as nesting that is too deep, is already there.
    QVariant invalid(Failure &failure)
    {
        // Entities of its own would let a small text expand many times over;
        // no property list needs them.
        if (m_declaresEntities)
            fail(failure, PropertyList::NotAPropertyList,
                 QStringLiteral("the property list declares entities of its own"));
        fail(failure, PropertyList::NotAPropertyList, QStringLiteral("the data is not a property list"));
        return {};
    }

    // Moves to the next start element; false at an end element, the end of
    // the document, text that is not white space, or an error.
    bool nextElement()
    {
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace())
                    return false;
                break;
            case QXmlStreamReader::DTD:
                // A document type without entity declarations, as XML property lists usually have,
                // is passed over.
                if (!m_xml.entityDeclarations().isEmpty()) {
                    m_declaresEntities = true;
                    return false;
                }
                break;
            case QXmlStreamReader::EndElement:
            case QXmlStreamReader::Invalid:
            case QXmlStreamReader::EndDocument:
                return false;
            default:
                break;
            }
        }
        return false;
    }

    // After a value inside a container or the plist element: true when the
    // next token is that container's end element.
    bool expectEnd()
    {
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::EndElement:
                return true;
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace())
                    return false;
                break;
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
                break;
            default:
                return false;
            }
        }
        return false;
    }

    // Reads the value whose start element is current, up to its end element.
    QVariant readValue(int depth, Failure &failure)
    {
        if (depth > PropertyList::maximumDepth) {
            fail(failure, PropertyList::TooDeep, QStringLiteral("the property list is nested too deeply"));
            return {};
        }
        const QStringView name = m_xml.name();
        if (name == u"dict")
            return readDictionary(depth, failure);
        if (name == u"array")
            return readArray(depth, failure);
        if (name == u"true" || name == u"false") {
            const bool flag = name == u"true";
            // Also moves the reader to the end element, from which the caller goes on.
            if (!m_xml.readElementText().isEmpty())
                return {};
            return flag;
        }
        if (name == u"string")
            return readText();
        const QString text = readText();
        // readText raises an error on the reader when the element holds a child element, so a
        // nested tag in a number, date or data value ends here.
        if (m_xml.hasError())
            return {};
        if (name == u"data") {
            QByteArray compact = text.toLatin1();
            // Base64 text in property lists is usually broken into indented lines, and the strict
            // decoding below would stop at the white space.
            compact.replace(' ', "").replace('\n', "").replace('\t', "").replace('\r', "");
            auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return {};
            return decoded.decoded.isNull() ? QByteArray("") : decoded.decoded;
        }
        if (name == u"integer") {
            bool ok = false;
            const qint64 number = text.trimmed().toLongLong(&ok, 10);
            if (ok)
                return number;
            // Numbers from 2^63 to 2^64 - 1 do not fit the signed type and keep their bit pattern,
            // as in fromNode: 18446744073709551615 becomes -1.
            const quint64 unsignedNumber = text.trimmed().toULongLong(&ok, 10);
            return ok ? QVariant(qint64(unsignedNumber)) : QVariant();
        }
        if (name == u"real") {
            bool ok = false;
            const double number = text.trimmed().toDouble(&ok);
            return ok ? QVariant(number) : QVariant();
        }
        if (name == u"date") {
            QDateTime date = QDateTime::fromString(text.trimmed(), Qt::ISODate);
            if (!date.isValid())
                return {};
            // Keeps the moment and expresses it in UTC, the form that fromNode gives dates too.
            return date.toUTC();
        }
        // An unknown element records no failure of its own; read adds the general one.
        return {};
    }

    QString readText()
    {
        QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        return text.isNull() ? QString(QLatin1String("")) : text;
    }

    // Reads pairs of a key element and a value until the end element. An empty dictionary gives an
    // empty map, which is a valid QVariant and so does not count as a failure.
    QVariant readDictionary(int depth, Failure &failure)
    {
        QVariantMap map;
        while (nextElement()) {
            if (m_xml.name() != u"key")
                return {};
            const QString key = readText();
            if (m_xml.hasError() || !nextElement())
                return {};
            QVariant value = readValue(depth + 1, failure);
            if (!value.isValid())
                return {};
            // A key that occurs twice keeps its last value, since insert replaces the earlier one.
            map.insert(key, std::move(value));
        }
        // nextElement also returns false on stray text, an error or the end of the document; the
        // end element is the one proper way out of the loop.
        if (!m_xml.isEndElement())
            return {};
        return map;
    }

    QVariant readArray(int depth, Failure &failure)
    {
        QVariantList list;
        while (nextElement()) {
            QVariant value = readValue(depth + 1, failure);
            if (!value.isValid())
                return {};
            list.append(std::move(value));
        }
        // As in a dictionary, a loop that stopped at anything but the end element means a broken
        // array.
        if (!m_xml.isEndElement())
            return {};
        return list;
    }

    QXmlStreamReader m_xml;
    bool m_declaresEntities = false;
};

} // namespace

// Builds the whole node tree first, so a value that cannot be stored is reported before anything
// is encoded. On failure there is no result and the error is filled in.
std::optional<QByteArray> PropertyList::serialize(const QVariant &value, Format format, QDError *error)
{
    Failure failure;
    PlistPointer root(toNode(value, 0, failure));
    if (!root) {
        QDError::fail(error, errorDomain, failure.code, failure.description);
        return std::nullopt;
    }
    char *bytes = nullptr;
    uint32_t length = 0;
    if (format == Format::Xml)
        plist_to_xml(root.get(), &bytes, &length);
    else
        plist_to_bin(root.get(), &bytes, &length);
    if (!bytes) {
        QDError::fail(error, errorDomain, NotSerializable,
                      QStringLiteral("the value could not be serialised"));
        return std::nullopt;
    }
    QByteArray result(bytes, qsizetype(length));
    // The library allocated the buffer for the caller. The QByteArray above has made its own copy,
    // so the buffer can go.
    free(bytes);
    return result;
}

// The first eight bytes choose the reader; all other data, empty data included, is tried as XML.
// An invalid QVariant means failure.
QVariant PropertyList::parse(const QByteArray &data, QDError *error)
{
    Failure failure;
    QVariant value;
    if (data.startsWith("bplist00"))
        value = parseBinary(data, failure);
    else
        value = XmlReader(data).read(failure);
    if (!value.isValid())
        QDError::fail(error, errorDomain, failure.code ? failure.code : int(NotAPropertyList),
                      failure.description.isEmpty() ? QStringLiteral("the data is not a property list")
                                                    : failure.description);
    return value;
}
