// CRef and CRefArray: intrusive counting, the full-name resolver, lookups by name.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "host_object.h"
#include "xsi_ref.h"

using XSI::CRef;
using XSI::CRefArray;
using XSI::CString;
using XSI::CStatus;
using XSI::HostObject;

namespace {

// Counts destructor runs of Counted objects, so a test can tell exactly when a last handle went
// away. SetUp puts it back to 0, which lets each test expect absolute numbers.
int g_destroyed = 0;

// A host object with a fixed name and class whose destruction can be observed. Tests hand it to a
// CRef straight from new and never release it by hand, so the handles alone decide how long it
// lives.
class Counted : public HostObject {
public:
    explicit Counted(const wchar_t* in_name, XSI::siClassID in_id = XSI::siPropertyID)
        : m_name(in_name), m_id(in_id) {}
    ~Counted() override { ++g_destroyed; }
    XSI::siClassID ClassID() const override { return m_id; }
    CString FullName() const override { return m_name; }

private:
    CString m_name;
    XSI::siClassID m_id;
};

// An object model's class that also answers for its base class.
class Derived : public Counted {
public:
    Derived() : Counted(L"root.cloud", XSI::siParticleCloudID) {}
    // Claims one extra class and leaves the rest to the base. The object's own ID is
    // siParticleCloudID, so siPropertyID, the default of Counted, must answer false here.
    bool IsA(XSI::siClassID in_class) const override {
        return in_class == XSI::siX3DObjectID || Counted::IsA(in_class);
    }
    CString ClassIDName() const override { return L"ParticleCloud"; }
};

// Points at a map local to the running test. The map's plain pointers carry no count of their own,
// so the test must keep a handle on every object in it; null means that no name resolves.
std::map<std::wstring, HostObject*>* g_scene = nullptr;

HostObject* Resolve(const CString& in_name) {
    if (!g_scene) return nullptr;
    auto it = g_scene->find(in_name.GetWideString());
    if (it == g_scene->end()) return nullptr;
    it->second->AddRef();  // the resolver hands its caller a count
    return it->second;
}

// Throws an int rather than a std::exception, so a handler for std::exception alone would not stop
// it.
HostObject* Throwing(const CString&) { throw 42; }

class CRefTest : public ::testing::Test {
protected:
    // The resolver is set by a free function and outlives a fixture, so it is cleared both before
    // and after each test. Otherwise SetWithoutResolverIsNotFound could find one left by an
    // earlier test.
    void SetUp() override {
        g_destroyed = 0;
        XSI::SetFullNameResolver(nullptr);
    }
    void TearDown() override { XSI::SetFullNameResolver(nullptr); }
};

}  // namespace

TEST_F(CRefTest, EmptyHandle) {
    CRef r;
    EXPECT_FALSE(r.IsValid());
    EXPECT_EQ(r.GetClassID(), XSI::siUnknownClassID);
    EXPECT_TRUE(r.GetClassIDName().IsEmpty());
    EXPECT_FALSE(r.IsA(XSI::siPropertyID));
    EXPECT_TRUE(r.GetAsText().IsEmpty());
    EXPECT_EQ(r.GetHostObject(), nullptr);
    EXPECT_EQ(r, CRef());
}

TEST_F(CRefTest, LastHandleDeletesTheObject) {
    {
        CRef a(new Counted(L"a"));
        {
            // Three handles share one object inside this block. Leaving it drops b and c, and a
            // still keeps the object alive, hence a count of 0 destroyed after the block.
            CRef b(a);
            CRef c;
            c = b;
            c = c;  // self-assignment keeps the count
            EXPECT_EQ(a, c);
            EXPECT_EQ(g_destroyed, 0);
        }
        EXPECT_EQ(g_destroyed, 0);
        EXPECT_TRUE(a.IsValid());
        a = CRef(new Counted(L"b"));  // the first object loses its last handle
        EXPECT_EQ(g_destroyed, 1);
    }
    EXPECT_EQ(g_destroyed, 2);
}

TEST_F(CRefTest, ClassQueriesGoToTheObject) {
    CRef p(new Counted(L"sphere.Vorrel"));
    EXPECT_EQ(p.GetClassID(), XSI::siPropertyID);
    EXPECT_EQ(p.GetClassIDName(), L"Object");  // the default name
    EXPECT_TRUE(p.IsA(XSI::siPropertyID));
    EXPECT_FALSE(p.IsA(XSI::siX3DObjectID));
    EXPECT_EQ(p.GetAsText(), L"sphere.Vorrel");

    CRef d(new Derived);
    EXPECT_TRUE(d.IsA(XSI::siParticleCloudID));
    EXPECT_TRUE(d.IsA(XSI::siX3DObjectID));
    EXPECT_FALSE(d.IsA(XSI::siPropertyID));
    EXPECT_EQ(d.GetClassIDName(), L"ParticleCloud");
    EXPECT_NE(p, d);
}

TEST_F(CRefTest, SetWithoutResolverIsNotFound) {
    CRef r(new Counted(L"old"));
    // Set lets go of the old object even when the lookup fails, so a failed Set never leaves the
    // handle on its former target.
    EXPECT_EQ(r.Set(L"sphere"), CStatus::NotFound);
    EXPECT_FALSE(r.IsValid());
    EXPECT_EQ(g_destroyed, 1);  // the previous object was released
}

TEST_F(CRefTest, SetWithResolver) {
    std::map<std::wstring, HostObject*> scene;
    Counted* sphere = new Counted(L"sphere");
    // Without this handle the map's pointer would dangle as soon as r let go of the object, and
    // the later Set calls would resolve to freed memory.
    CRef keep(sphere);  // the scene's own count
    scene[L"sphere"] = sphere;
    g_scene = &scene;
    XSI::SetFullNameResolver(&Resolve);

    CRef r;
    EXPECT_EQ(r.Set(L"sphere"), CStatus::OK);
    EXPECT_EQ(r, keep);
    EXPECT_EQ(r.GetAsText(), L"sphere");

    EXPECT_EQ(r.Set(L"nothing"), CStatus::NotFound);
    EXPECT_FALSE(r.IsValid());

    EXPECT_EQ(r.Set(L"sphere"), CStatus::OK);
    // With r and then keep emptied, exactly one destruction must follow. A count too many left by
    // Set would give 0 here; a count too few would have deleted the object while keep still
    // pointed to it.
    r = CRef();
    keep = CRef();
    EXPECT_EQ(g_destroyed, 1);  // counts balanced: the resolver's count went to the handle
    // The map dies at the end of this test, so the global must not go on pointing to it.
    g_scene = nullptr;
}

TEST_F(CRefTest, ThrowingResolverDoesNotEscape) {
    XSI::SetFullNameResolver(&Throwing);
    CRef r;
    // The exception ends inside Set and comes out as an ordinary failed lookup.
    EXPECT_EQ(r.Set(L"x"), CStatus::NotFound);
    EXPECT_FALSE(r.IsValid());
}

TEST_F(CRefTest, ArrayLookupsAndText) {
    CRefArray a;
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_TRUE(a.GetAsText().IsEmpty());
    a.Add(CRef(new Counted(L"sphere.Vorrel")));
    a.Add(CRef(new Counted(L"grid")));
    a.Add(CRef(new Counted(L"sphere.polymsh.Vorrel2")));
    EXPECT_EQ(a.GetCount(), 3);
    EXPECT_EQ(a.GetAsText(), L"sphere.Vorrel,grid,sphere.polymsh.Vorrel2");

    EXPECT_EQ(a.GetItem(L"Vorrel").GetAsText(), L"sphere.Vorrel");
    EXPECT_EQ(a.GetItem(L"grid").GetAsText(), L"grid");
    EXPECT_EQ(a.GetItem(L"Vorrel2").GetAsText(), L"sphere.polymsh.Vorrel2");
    EXPECT_FALSE(a.GetItem(L"sphere").IsValid());  // only the last part is the name
    EXPECT_FALSE(a.GetItem(L"").IsValid());

    EXPECT_EQ(a.GetItem(1L).GetAsText(), L"grid");
    // An index outside the range, here -1 and 3 for three items, gives an empty handle.
    EXPECT_FALSE(a.GetItem(-1L).IsValid());
    EXPECT_FALSE(a.GetItem(3L).IsValid());
    EXPECT_EQ(a[2].GetAsText(), L"sphere.polymsh.Vorrel2");

    // Copying the array adds handles to the same three objects. Clearing a therefore destroys
    // nothing, Resize(1) drops the last two, and assigning an empty array drops the first.
    CRefArray copy(a);
    a.Clear();
    EXPECT_EQ(g_destroyed, 0);  // the copy still holds them
    copy.Resize(1);
    EXPECT_EQ(g_destroyed, 2);
    copy = CRefArray();
    EXPECT_EQ(g_destroyed, 3);

    CRefArray sized(4);
    EXPECT_EQ(sized.GetCount(), 4);
    EXPECT_FALSE(sized[3].IsValid());
    // Four empty handles give four empty texts joined by three commas, so an empty handle still
    // takes its place in the text.
    EXPECT_EQ(sized.GetAsText(), L",,,");
}
