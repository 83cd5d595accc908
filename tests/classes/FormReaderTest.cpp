// The form reader against classes of the test's own: every kind of value
// into its property, registered by the setter, field or nested object it
// reaches, objects created, owned, placed and bound, and a damaged stream
// failing with what and where, leaving nothing behind.

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Exception.h"
#include "platform/classes/PublishedInterface.h"
#include "platform/classes/TComponent.h"
#include "platform/classes/TMemoryStream.h"
#include "platform/classes/TReader.h"
#include "tests/support/FormStreamBuilder.h"
#include "tests/support/NamedCases.h"
#include "tests/support/OpaqueStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

using Bytes = std::vector<std::uint8_t>;

enum class TShape { shCircle, shSquare };
enum class TStyle { stBold, stItalic };

// Pairs each spelling in the stream with its value. A spelling that is not in the table ends the
// reading with "unknown identifier", as the shRound case checks.
constexpr IdentifierValue<TShape> shapeNames[] = {{"shCircle", TShape::shCircle},
                                                  {"shSquare", TShape::shSquare}};
constexpr IdentifierValue<TStyle> styleNames[] = {{"stBold", TStyle::stBold},
                                                  {"stItalic", TStyle::stItalic}};

// Found through the type by a property of it.
const auto& identifiersOf(TShape)
{
    // The parameter only selects the overload by its type. The array is returned by reference,
    // which keeps its length in the type.
    return shapeNames;
}

// What the components saw happen, in order, for the tests to look at.
std::vector<std::string>& events()
{
    // One log for the whole program, created on first use. SetUp empties it, so a test sees only
    // its own events.
    static std::vector<std::string> log;
    return log;
}

// An object inside a component, reached through it as a control's font is.
class TSampleInner {
public:
    std::int32_t value = 0;
    void SetValue(int Value) { value = Value; }
};

// A component with a property of every kind the stream stores. It counts
// its instances, so that a test sees every one of them destroyed.
class TSample : public TComponent {
public:
    // The root form is a TSample as well, so it is counted together with its children.
    explicit TSample(TComponent* AOwner) : TComponent(AOwner) { ++alive; }
    ~TSample() override { --alive; }

    // Shared by all tests and never reset: an object left over by one test would also make the
    // later ones fail.
    static inline int alive = 0;

    std::int32_t number = 0;
    // Two objects of the same class, because one is reached through a getter that returns a
    // reference and the other through one that returns a pointer. The property templates have to
    // accept both.
    TSampleInner inner;
    TSampleInner extra;
    std::string text;
    bool flag = false;
    TShape shape = TShape::shCircle;
    unsigned styles = 0;
    Bytes data;
    // Points into the stream's memory, not at the copy in data, and is null if the stream has no
    // memory to show. It may be used only as long as that memory lives.
    const std::uint8_t* dataAt = nullptr;
    TNotifyEvent OnPing;
    TComponent* parentComponent = nullptr;

    TSampleInner& Inner() { return inner; }
    TSampleInner* Extra() { return &extra; }
    void SetText(std::string Value) { text = std::move(Value); }
    void SetShape(TShape Value) { shape = Value; }
    // Takes all that is left, and notes where it lay.
    void ReadData(TStream& Stream)
    {
        // The address has to be noted before ReadBuffer, which moves the position past the data.
        dataAt = Stream.Memory() != nullptr ? Stream.Memory() + Stream.Position() : nullptr;
        // Taking all that remains works because the setter is given a stream that ends with the
        // property's own data: a picture of 5 bytes arrives as 5 bytes, though more of the form
        // follows it.
        data.resize(Stream.Remaining());
        Stream.ReadBuffer(data.data(), data.size());
    }

    // Only records the parent, so that a test can tell placement from ownership.
    void SetParentComponent(TComponent* Value) override { parentComponent = Value; }
    void Loaded() override
    {
        TComponent::Loaded();
        events().push_back(Name() + " loaded");
    }

    // Defined further down, after sampleProperties: the table needs the complete class, and the
    // class information needs the table.
    static const ClassInfo& classInfo();
    std::string_view ClassName() const override { return "TSample"; }
};

// The cast is unchecked. It holds because the setters below belong to the class information of
// TSample, which only TSample and the form derived from it use.
TSample& sample(TPersistent& object)
{
    return static_cast<TSample&>(object);
}

// Each entry pairs a name in the stream with the code that stores the value. A property of a
// nested object stands here under its full dotted name, such as "Inner.Value". Two entries are
// written by hand, one to log the moment it is set and one to fail; the others are derived from a
// setter, a field or a getter with a setter.
const PropertyInfo sampleProperties[] = {
    {"Number",
     [](TPersistent& o, const FormValue& v, const FormBinder&) {
         // The value is converted before anything is logged, so a value of the wrong type leaves
         // no event. The log line uses the object's name, which must therefore be set before its
         // properties are read.
         sample(o).number = v.asInteger();
         events().push_back(sample(o).Name() + ".Number" +
                            (sample(o).Loading() ? " while loading" : ""));
     }},
    property<&TSample::Inner, &TSampleInner::SetValue>("Inner.Value"),
    property<&TSample::Extra, &TSampleInner::SetValue>("Extra.Value"),
    property<&TSample::SetText>("Text"),
    property<&TSample::flag>("Flag"),
    property<&TSample::SetShape>("Shape"),
    property<&TSample::styles, setOf<styleNames>>("Styles"),
    property<&TSample::ReadData>("Data"),
    property<&TSample::OnPing>("OnPing"),
    // A setter that fails as reading a damaged picture does.
    {"Broken",
     [](TPersistent&, const FormValue&, const FormBinder&) {
         // The reader has to turn this into an EReadError that keeps the text and puts the object
         // and property in front of it; the SetterFailure case checks the result.
         throw EInvalidGraphic("Bitmap image is not valid: signature is not \"BM\"");
     }},
};

const ClassInfo& TSample::classInfo()
{
    // The third value makes an instance for a given owner. Where it is null, as in abstractInfo
    // and the form's own information, the reader cannot create the class.
    static const ClassInfo info{"TSample", nullptr, createOwned<TSample>, sampleProperties};
    return info;
}

// A second kind of component, which a member for a TSample cannot hold.
class TOther : public TComponent {
public:
    using TComponent::TComponent;

    static const ClassInfo& classInfo()
    {
        static const ClassInfo info{"TOther", nullptr, createOwned<TOther>, {}};
        return info;
    }
    std::string_view ClassName() const override { return "TOther"; }
};

// A class that is known by name but cannot be made.
const ClassInfo abstractInfo{"TAbstract", nullptr, nullptr, {}};

// Filled in by the reader when it meets an object of the matching name. The pointers own nothing:
// the objects belong to the root form and go with it.
struct TSampleFormMembers {
    TSample* Item1 = nullptr;
    TSample* Item2 = nullptr;
    TOther* Other1 = nullptr;
    int pings = 0;
};

// The name is what the stream calls the object, and the member's type limits what it can hold: a
// TOther named Item1 is refused. An object whose name is missing here, such as Item9, is an error
// as well.
constexpr PublishedField sampleFields[] = {
    publishedField<&TSampleFormMembers::Item1>("Item1"),
    publishedField<&TSampleFormMembers::Item2>("Item2"),
    publishedField<&TSampleFormMembers::Other1>("Other1"),
};

// The root: a sample with members for its children and one handler.
class TSampleForm : public TSampleFormMembers, public TSample {
public:
    // The root has no owner; the tests keep it on the stack, and its destruction takes the
    // children with it.
    TSampleForm() : TSample(nullptr) {}

    static const ClassInfo& classInfo()
    {
        // The parent link gives the form the properties of TSample, as it has none of its own. No
        // creator is needed, since the root already exists when the reading starts.
        static const ClassInfo info{"TSampleForm", &TSample::classInfo(), nullptr, {}};
        return info;
    }
    std::string_view ClassName() const override { return "TSampleForm"; }

    void Ping(TObject*) { ++pings; }

    void read(TStream& stream);
    void read(const Bytes& bytes)
    {
        // A view does not copy, so the bytes must outlive the reading, and dataAt points into the
        // caller's vector.
        TMemoryStream stream = TMemoryStream::View(bytes);
        read(stream);
    }
};

constexpr PublishedMethod sampleMethods[] = {
    publishedMethod<&TSampleForm::Ping>("Ping"),
};

// Defined outside the class because it needs sampleMethods, which can only be written once the
// class is complete.
void TSampleForm::read(TStream& stream)
{
    // The last value is the object in which the fields are set. The form has two bases, which lie
    // at different addresses, so the cast must name the base that holds the members.
    const PublishedInterface published{&classInfo(), sampleFields, sampleMethods,
                                       static_cast<TSampleFormMembers*>(this)};
    TReader(stream, *this, published).ReadRootComponent();
}

class FormReader : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Runs once for FormReader and once more for DamagedForms, which inherits it, so
        // registering the same class information again has to be allowed.
        RegisterClass(TSample::classInfo());
        RegisterClass(TOther::classInfo());
        RegisterClass(abstractInfo);
    }
    void SetUp() override { events().clear(); }
    // Runs after the test's body, when its local forms are already destroyed, so whatever is still
    // counted was leaked.
    void TearDown() override { EXPECT_EQ(TSample::alive, 0); }
};

// A small valid form: the form with one property, then the children the
// case adds, then the ends.
Bytes form(const FormPart& children, const FormPart& properties = {})
{
    // Number comes first in every such form, so a damaged property that a case adds is met after
    // one that was read correctly.
    return formStream(
        "TSampleForm", "Form1",
        [&](FormStreamBuilder& b) { b.property("Number").integer(264).with(properties); },
        children);
}

FormPart item(const char* name, FormPart props = {})
{
    // props is captured by value because the returned part runs only after item has returned, when
    // the parameter is gone.
    return childObject("TSample", name, [props](FormStreamBuilder& b) {
        b.property("Number").integer(1).with(props);
    });
}

} // namespace

TEST_F(FormReader, SetsEveryKindOfValueAndBindsWhatTheStreamNames)
{
    const Bytes picture = {'B', 'M', 0, 1, 2};
    const Bytes bytes = form(
        [&](FormStreamBuilder& b) {
            // The text of 300 characters is longer than the 255 a one-byte length can express, so
            // it needs the long form of a string.
            b.object("TSample", "Item1")
                .property("Text")
                .string(std::string(300, 'x'))
                .property("Data")
                .binary(picture)
                .property("OnPing")
                .identifier("Ping")
                .end();
            // The first end closes a property list and the second a list of children. Item1 has
            // closed only its properties so far, which puts Item2 inside it; the single end that
            // follows closes Item1.
            b.object("TSample", "Item2").property("Number").integer(2).end().end();
            b.end();
            b.object("TOther", "Other1").end().end();
        },
        [](FormStreamBuilder& b) {
            // The value needs more than 16 bits and is negative, so both the width and the sign
            // have to survive.
            b.property("Inner.Value").integer(-70000);
            b.property("Extra.Value").integer(508);
            b.property("Text").string("Obraz A");
            b.property("Flag").boolean(true);
            b.property("Shape").identifier("shSquare");
            b.property("Styles").set({"stItalic", "stBold"});
        });
    TSampleForm root;
    root.read(bytes);

    EXPECT_EQ(root.Name(), "Form1");
    EXPECT_EQ(root.number, 264);
    EXPECT_EQ(root.inner.value, -70000);
    EXPECT_EQ(root.extra.value, 508);
    EXPECT_EQ(root.text, "Obraz A");
    EXPECT_TRUE(root.flag);
    EXPECT_EQ(root.shape, TShape::shSquare);
    // Both members are in the set, one bit each, whatever their order in the stream.
    EXPECT_EQ(root.styles, 0b11u);
    ASSERT_NE(root.Item1, nullptr);
    ASSERT_NE(root.Item2, nullptr);
    ASSERT_NE(root.Other1, nullptr);
    EXPECT_EQ(root.Item1->text, std::string(300, 'x'));
    EXPECT_EQ(root.Item1->data, picture);
    EXPECT_EQ(root.Item2->number, 2);

    // The root owns everything in creation order; each object is placed in
    // the one it was stored in.
    ASSERT_EQ(root.ComponentCount(), 3u);
    EXPECT_EQ(root.Components(0), root.Item1);
    EXPECT_EQ(root.Components(1), root.Item2);
    EXPECT_EQ(root.Components(2), root.Other1);
    EXPECT_EQ(root.Item2->Owner(), &root);
    EXPECT_EQ(root.Item1->parentComponent, &root);
    EXPECT_EQ(root.Item2->parentComponent, root.Item1);

    ASSERT_TRUE(root.Item1->OnPing);
    // The event was stored in Item1, but the handler is found by name in the root, so it is the
    // root's counter that goes up.
    root.Item1->OnPing(root.Item1);
    EXPECT_EQ(root.pings, 1);

    // Properties are set while loading; an object is told it is loaded once
    // its children are, the root last.
    EXPECT_EQ(events(),
              (std::vector<std::string>{"Form1.Number while loading", "Item2.Number while loading",
                                        "Item2 loaded", "Item1 loaded", "Form1 loaded"}));
    EXPECT_FALSE(root.Loading());
    EXPECT_FALSE(root.Item1->Loading());
}

TEST_F(FormReader, IntegersOfEverySizeKeepTheirSign)
{
    // The values lie on both sides of the limits of 8 and 16 bits. Read with too small a size, 128
    // would become -128 and 40000 would become -25536.
    for (const std::int32_t value :
         {0, 1, -1, 127, -128, 128, -200, 32767, -32768, 40000, -70000,
          std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}) {
        SCOPED_TRACE(value);
        TSampleForm root;
        root.read(
            form({}, [&](FormStreamBuilder& b) { b.property("Inner.Value").integer(value); }));
        EXPECT_EQ(root.inner.value, value);
    }
}

TEST_F(FormReader, BinaryDataIsSeenInPlaceInMemoryAndCopiedFromOtherStreams)
{
    const Bytes picture = {1, 2, 3, 4, 5, 6};
    const Bytes bytes =
        form(item("Item1", [&](FormStreamBuilder& b) { b.property("Data").binary(picture); }));
    {
        TSampleForm root;
        root.read(bytes);
        ASSERT_NE(root.Item1, nullptr);
        EXPECT_EQ(root.Item1->data, picture);
        // Both ends of the data must lie within the caller's vector, which shows that the setter
        // was given the stored bytes themselves and not a copy.
        EXPECT_GE(root.Item1->dataAt, bytes.data());
        EXPECT_LE(root.Item1->dataAt + picture.size(), bytes.data() + bytes.size());
    }
    {
        // Here only the contents are compared; where the data lay does not matter for this stream.
        OpaqueStream stream(bytes);
        TSampleForm root;
        root.read(stream);
        ASSERT_NE(root.Item1, nullptr);
        EXPECT_EQ(root.Item1->data, picture);
    }
}

TEST_F(FormReader, ObjectsNestedAsDeepAsTheCompilerAllowsLoad)
{
    // The count includes the root, so the loop that opens children starts at 2. The second loop
    // then closes the list of children of every level, the root's included.
    const auto nested = [](int levels) {
        FormStreamBuilder b;
        b.signature().object("TSampleForm", "Form1").end();
        for (int level = 2; level <= levels; ++level) {
            // Every level uses the same name, so the reader must also accept an object whose
            // member has been filled before.
            b.object("TSample", "Item1").end();
        }
        for (int level = 1; level <= levels; ++level) {
            b.end();
        }
        return b.bytes();
    };
    {
        TSampleForm root;
        EXPECT_NO_THROW(root.read(nested(32)));
        // 32 levels are the root and 31 children, and the root owns them all, however deep they
        // lie.
        EXPECT_EQ(root.ComponentCount(), 31u);
    }
    TSampleForm root;
    try {
        root.read(nested(33));
        ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
        // The message names the parent of the refused object, the one at level 32.
        EXPECT_EQ(e.Message(), "Error reading a child of Item1: objects are nested too deeply");
    }
}

// The message is compared whole, so a change to any wording in the reader has to be repeated in
// the table.
struct DamagedForm {
    const char* name;
    Bytes bytes;
    const char* message;
};

// Takes over the registration and the leak check of FormReader and adds the table's entry as the
// parameter.
class DamagedForms : public FormReader, public ::testing::WithParamInterface<DamagedForm> {};

TEST_P(DamagedForms, FailWithAMessageThatSaysWhatAndWhere)
{
    {
        // The root lives only in this inner block, so the count after it sees whether the root and
        // its children are gone.
        TSampleForm root;
        try {
            root.read(GetParam().bytes);
            FAIL() << "no exception";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), GetParam().message);
        }
    }
    // What was made before the damage went with the root.
    EXPECT_EQ(TSample::alive, 0);
}

Bytes nestedTooDeeply()
{
    // The root and 40 children open 41 levels and none of the children lists is closed. The reader
    // has to stop at the limit of 32 levels; if it read on, it would report the end of the stream
    // instead.
    FormStreamBuilder b;
    b.signature().object("TSampleForm", "Form1").end();
    for (int i = 0; i < 40; ++i) {
        b.object("TSample", "Item1").end();
    }
    return b.bytes();
}

// Faults in the signature or the root's class are reported against "form stream", later ones
// against the object, with the property after a dot. In LongStringCutShort the length is
// 2,147,483,647 with nothing behind it, and the message expects that length to be compared with
// what is left. BinaryCutShort announces 5 bytes and has 2.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedForms,
    ::testing::Values(
        DamagedForm{"BadSignature", FormStreamBuilder().signature("TPF1").bytes(),
                    "Error reading form stream: invalid stream format: the signature is not "
                    "\"TPF0\""},
        DamagedForm{
            "Empty", {}, "Error reading form stream: Stream read error: 4 bytes wanted, 0 left"},
        DamagedForm{"OtherRootClass",
                    FormStreamBuilder().signature().object("TForm2", "Form2").end().end().bytes(),
                    "Error reading form stream: the stream holds a TForm2, not a TSampleForm"},
        DamagedForm{"UnknownClass", form([](auto& b) { b.object("TMemo", "Memo1").end().end(); }),
                    "Error reading Memo1: class TMemo not found"},
        DamagedForm{"ClassThatCannotBeMade",
                    form([](auto& b) { b.object("TAbstract", "Item1").end().end(); }),
                    "Error reading Item1: class TAbstract not found"},
        DamagedForm{"UnknownProperty", form({}, [](auto& b) { b.property("Colour").integer(1); }),
                    "Error reading Form1.Colour: a TSampleForm has no such property"},
        DamagedForm{"WrongType", form({}, [](auto& b) { b.property("Number").string("155"); }),
                    "Error reading Form1.Number: expects an integer, got a string"},
        DamagedForm{"WrongTypeInChild",
                    form(item("Item1", [](auto& b) { b.property("Flag").integer(1); })),
                    "Error reading Item1.Flag: expects a boolean, got an integer"},
        DamagedForm{"StringGivenAnInteger",
                    form({}, [](auto& b) { b.property("Text").integer(1); }),
                    "Error reading Form1.Text: expects a string, got an integer"},
        DamagedForm{"IntegerOfANestedObjectGivenABoolean",
                    form({}, [](auto& b) { b.property("Extra.Value").boolean(true); }),
                    "Error reading Form1.Extra.Value: expects an integer, got a boolean"},
        DamagedForm{"IdentifierGivenAString",
                    form({}, [](auto& b) { b.property("Shape").string("shSquare"); }),
                    "Error reading Form1.Shape: expects an identifier, got a string"},
        DamagedForm{"SetGivenAnIdentifier",
                    form({}, [](auto& b) { b.property("Styles").identifier("stBold"); }),
                    "Error reading Form1.Styles: expects a set, got an identifier"},
        DamagedForm{"BinaryGivenAString",
                    form({}, [](auto& b) { b.property("Data").string("BM"); }),
                    "Error reading Form1.Data: expects binary data, got a string"},
        DamagedForm{"EventGivenAString",
                    form({}, [](auto& b) { b.property("OnPing").string("Ping"); }),
                    "Error reading Form1.OnPing: expects an identifier, got a string"},
        DamagedForm{"UnknownIdentifier",
                    form({}, [](auto& b) { b.property("Shape").identifier("shRound"); }),
                    "Error reading Form1.Shape: unknown identifier 'shRound'"},
        DamagedForm{"UnknownSetMember",
                    form({},
                         [](auto& b) {
                             // The first name is valid, so the error has to come from the second
                             // and name it.
                             b.property("Styles").set({"stBold", "stWide"});
                         }),
                    "Error reading Form1.Styles: unknown identifier 'stWide'"},
        DamagedForm{"NoSuchMethod",
                    form(item("Item1", [](auto& b) { b.property("OnPing").identifier("Pong"); })),
                    "Error reading Item1.OnPing: Form1 has no method Pong"},
        DamagedForm{"NoSuchMember", form(item("Item9")),
                    "Error reading Item9: Form1 has no member Item9"},
        DamagedForm{"MemberOfAnotherType",
                    form([](auto& b) { b.object("TOther", "Item1").end().end(); }),
                    "Error reading Item1: member Item1 of Form1 cannot hold a TOther"},
        DamagedForm{"UnknownValueType", form({}, [](auto& b) { b.property("Number").rawByte(13); }),
                    "Error reading Form1.Number: unknown value type 13"},
        DamagedForm{"LongStringCutShort",
                    FormStreamBuilder()
                        .signature()
                        .object("TSampleForm", "Form1")
                        .property("Text")
                        .valueType(FormValueType::LongString)
                        .length(0x7FFFFFFF)
                        .bytes(),
                    "Error reading Form1.Text: a long string of 2147483647 bytes is cut "
                    "short, 0 left"},
        DamagedForm{"BinaryCutShort",
                    FormStreamBuilder()
                        .signature()
                        .object("TSampleForm", "Form1")
                        .property("Data")
                        .valueType(FormValueType::Binary)
                        .length(5)
                        .rawByte(1)
                        .rawByte(2)
                        .bytes(),
                    "Error reading Form1.Data: binary data of 5 bytes is cut short, 2 left"},
        DamagedForm{"SetterFailure",
                    form(item("Item1", [](auto& b) { b.property("Broken").boolean(true); })),
                    "Error reading Item1.Broken: Bitmap image is not valid: signature is not "
                    "\"BM\""},
        DamagedForm{"NestedTooDeeply", nestedTooDeeply(),
                    "Error reading a child of Item1: objects are nested too deeply"},
        DamagedForm{"NoEndOfChildren",
                    FormStreamBuilder().signature().object("TSampleForm", "Form1").end().bytes(),
                    "Error reading Form1: Stream read error: 1 bytes wanted, 0 left"}),
    testing_support::caseName);

TEST_F(FormReader, CutShortAnywhereFailsCleanly)
{
    // The form combines nesting, binary data, a long string, a set and an event, so that the cuts
    // below fall inside many kinds of value.
    const Bytes whole = form(
        [](FormStreamBuilder& b) {
            b.object("TSample", "Item1")
                .property("Data")
                .binary({1, 2, 3})
                .property("Text")
                .string(std::string(300, 'x'))
                .property("Shape")
                .identifier("shSquare")
                .property("OnPing")
                .identifier("Ping")
                .end();
            b.object("TSample", "Item2").property("Flag").boolean(true).end().end();
            b.end();
        },
        [](FormStreamBuilder& b) { b.property("Styles").set({"stBold"}); });
    {
        // Shows first that the uncut stream loads, so the failures below can come only from the
        // cutting.
        TSampleForm complete;
        complete.read(whole);
        ASSERT_NE(complete.Item2, nullptr);
    }
    // Covers every shorter length, from an empty stream to one that lacks only the last byte, the
    // end of the root's children.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        {
            TSampleForm root;
            // The shortened copy is a temporary that lives until the end of the statement, long
            // enough for the view that read makes of it.
            EXPECT_THROW(root.read(Bytes(whole.begin(), whole.begin() + static_cast<long>(length))),
                         EReadError)
                << length;
        }
        // An assertion that stops the loop, as one leaked object would make every later length
        // fail too.
        ASSERT_EQ(TSample::alive, 0) << length;
    }
}
