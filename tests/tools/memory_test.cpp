/*
 * Checks allocation calls that return nullptr on failure instead of throwing. AllocFaults makes
 * the nth such call within its scope fail, which lets a test reach the failure paths without using
 * up memory. When an out-of-memory handler is installed and active, a failure is reported to it
 * with the requested size, and its answer decides whether the allocation is tried again.
 */
#include "toolkit/tools/memory.h"

#include "toolkit/tools/link.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// An out-of-memory handler that records its calls and answers as told.
struct Handler
{
    int calls = 0;
    size_t lastSize = 0;
    // Nonzero asks for another try; 0 accepts the failure.
    long answer = 1;
    long OnOutOfMemory(size_t* size)
    {
        ++calls;
        lastSize = *size;
        return answer;
    }
};

// Installs a handler for one test and removes it again.
class MemoryHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override { SetOutOfMemoryHdl(Link(&m_handler, &Handler::OnOutOfMemory)); }
    void TearDown() override
    {
        // The installed link points into this fixture, so it must be removed before the fixture is
        // destroyed.
        SetOutOfMemoryHdl(Link());
        // Undoes a suspension made by a test, so that the next one starts with the handler active.
        ControlMemoryReserve(1);
    }
    Handler m_handler;
};

struct Record
{
    // The string member makes the constructor argument observable, so a lost or moved-from
    // argument shows.
    explicit Record(std::string t) : text(std::move(t)) {}
    std::string text;
    double pad[4] = {};
};

} // namespace

TEST(AllocFaults, FailsExactlyTheNthCall)
{
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        AllocFaults faults(n);
        void* blocks[5];
        for (int i = 0; i < 5; ++i) {
            // The two forms alternate to show that they share one counter. With n = 2 the block at
            // index 1, from TryAlloc, is the null one, and the calls after it succeed.
            blocks[i] = i % 2 ? TryAlloc(16) : static_cast<void*>(TryNew<int>(i));
            EXPECT_EQ(blocks[i] == nullptr, i + 1 == n);
        }
        EXPECT_EQ(faults.GetInjected(), 1);
        EXPECT_EQ(faults.GetCalls(), 5);
        // Each block goes back through the counterpart of the call that made it; the failed one is
        // null, which both accept.
        for (int i = 0; i < 5; ++i) {
            if (i % 2)
                TryFree(blocks[i]);
            else
                delete static_cast<int*>(blocks[i]);
        }
    }
    {
        AllocFaults none(0);
        int* p = TryNew<int>(3);
        ASSERT_NE(p, nullptr);
        delete p;
        EXPECT_EQ(none.GetInjected(), 0);
    }
    // Disarmed after its scope: a fault that was not reached never fires later.
    {
        AllocFaults unreached(100);
    }
    void* p = TryAlloc(8);
    EXPECT_NE(p, nullptr);
    TryFree(p);
}

TEST(AllocFaults, CountsArrayAndConstructorForms)
{
    AllocFaults faults(2);
    Record* first = TryNew<Record>("kept");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text, "kept");
    EXPECT_EQ(TryNewArray<int>(10), nullptr);
    int* array = TryNewArray<int>(10);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array[9], 0); // value-initialised
    delete[] array;
    delete first;
    // SIZE_MAX / 4 doubles of 8 bytes come to about twice SIZE_MAX, so the byte count would wrap
    // to a smaller request. The attempt still counts as the fourth call.
    EXPECT_EQ(TryNewArray<double>(SIZE_MAX / 4), nullptr); // size overflow
    EXPECT_EQ(faults.GetCalls(), 4);
    TryFree(nullptr);
}

TEST_F(MemoryHandlerTest, RetriesOnceWhenTheHandlerAsks)
{
    // Only the first call fails, so the retry the handler asks for succeeds.
    AllocFaults faults(1);
    Record* p = TryNew<Record>("retried"); // the injected fault reaches the handler
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->text, "retried"); // the arguments survive the failed first try
    EXPECT_EQ(m_handler.calls, 1);
    EXPECT_EQ(m_handler.lastSize, sizeof(Record));
    delete p;
}

TEST_F(MemoryHandlerTest, DeclinedHandlerMeansFailure)
{
    m_handler.answer = 0;
    AllocFaults faults(1);
    EXPECT_EQ(TryAlloc(100), nullptr);
    EXPECT_EQ(m_handler.calls, 1);
    EXPECT_EQ(m_handler.lastSize, 100u);
}

TEST_F(MemoryHandlerTest, SuspendedHandlerIsNotCalled)
{
    ControlMemoryReserve(0);
    EXPECT_FALSE(IsMemoryHandlerActive());
    {
        // This scope ends before the next AllocFaults is armed, so the two do not overlap.
        AllocFaults faults(1);
        EXPECT_EQ(TryNew<int>(1), nullptr);
    }
    EXPECT_EQ(m_handler.calls, 0);
    ControlMemoryReserve(1);
    EXPECT_TRUE(IsMemoryHandlerActive());
    AllocFaults faults(1);
    int* p = TryNew<int>(1);
    EXPECT_NE(p, nullptr);
    // The same injected fault now reaches the handler, and its default answer of 1 brings the
    // object back on the retry.
    EXPECT_EQ(m_handler.calls, 1);
    delete p;
}

// A real exhaustion (not an injected one) also comes back as nullptr.
TEST_F(MemoryHandlerTest, HugeRequestFails)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer stops the program on such a request";
#endif
    m_handler.answer = 0;
    EXPECT_EQ(TryAlloc(SIZE_MAX / 2), nullptr);
    // The handler is told of a genuine failure just as it is of an injected one.
    EXPECT_EQ(m_handler.calls, 1);
}
