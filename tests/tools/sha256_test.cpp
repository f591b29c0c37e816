// SHA-256 against the published test vectors, and the same digest however the bytes
// are cut into pieces.
#include <gtest/gtest.h>

#include <string>

#include "case_name.h"
#include "sha256.h"

namespace {

struct VectorCase {
    const char* name;
    std::string message;
    const char* digest;
};

class Sha256Vector : public ::testing::TestWithParam<VectorCase> {};

TEST_P(Sha256Vector, GivesThePublishedDigest) {
    EXPECT_EQ(vorrel::Sha256Of(GetParam().message), GetParam().digest);
}

// Padding adds at least nine bytes, a marker and the eight-byte length, to fill up blocks of 64.
// The 64-byte message fills its block exactly, so its padding needs a block of its own. The
// million bytes are 15625 full blocks and end on a block edge too, after many rounds.
INSTANTIATE_TEST_SUITE_P(
    Vectors, Sha256Vector,
    ::testing::ValuesIn(std::vector<VectorCase>{
        {"Empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"Abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"TwoBlocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"FourBlocks",
         "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {"AMillionAs", std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // 55 and 56 bytes: the last that fits its length in one block, the first that does not.
        {"FiftyFive", std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {"FiftySix", std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {"SixtyFour", std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    }),
    vorrel_test::CaseName());

TEST(Sha256Pieces, AnyCutGivesTheDigestOfTheWhole) {
    std::string message;
    // The step 37 is odd, so the first 256 bytes run through every byte value, zero and those
    // above 127 included. A digest that stopped at a zero byte or mixed up signs would differ.
    for (int i = 0; i < 300; ++i) message += static_cast<char>(i * 37 + 11);
    const std::string whole = vorrel::Sha256Of(message);
    // 63, 64 and 65 fall just short of a block, on it and just past it. The other sizes make a
    // block from many pieces or pass several edges over the run.
    for (std::size_t cut : {1u, 3u, 63u, 64u, 65u, 127u, 200u}) {
        vorrel::Sha256 hash;
        // The last piece may be shorter: a cut of 200 adds 200 bytes and then 100.
        for (std::size_t at = 0; at < message.size(); at += cut) hash.Add(message.substr(at, cut));
        EXPECT_EQ(hash.HexDigest(), whole) << "pieces of " << cut;
    }
}

}  // namespace
