/*
 * Checks the sound banks: which entry a play reaches, how many voices it starts and at what
 * volume. A bank turns a table of template paths into numbered sources, and the tests play by
 * number and then count voices on the source or read the calls recorded by the audio backend. The
 * fixture holds the game bank; other tests add a lobby bank, a title bank, a bank with a gap and a
 * music holder to the same world. In the voice count tests no step runs between playing and
 * counting, so no voice has had time to end.
 */
#include "Fixture.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "game/effects/BGMManager.h"
#include "game/effects/SoundLobby.h"
#include "game/effects/SoundLogic.h"
#include "game/effects/SoundTitle.h"

#include <array>
#include <string_view>

namespace {

// A bank over a table whose fourth template does not exist.
constexpr std::string_view kGappyPaths[] = {"Sound/prefSoundAmbience01", "Sound/prefSoundCannon",
                                            "Sound/prefSoundExplosion", "Sound/NoSuchSound",
                                            "Sound/prefSoundAutoLader"};
// The gap sits before the last entry on purpose: if missing templates were left out of the list,
// the auto-loader would slide from index 4 to 3.
class GappyBank : public SoundBank {
public:
    GappyBank() : SoundBank({kGappyPaths, false}) {}
};

class SoundBankTest : public EffectsTest {
protected:
    SoundBankTest() {
        // Requests the audio service before the bank and its sources are created.
        world.Service<eng::Audio>();
        bank = world.CreateObject("Sound")->AddComponent<SoundLogic>();
        Step();
    }
    // Gives -1 for an entry without a source, so a missing entry can't pass for a silent one with
    // 0 voices.
    int Voices(int entry) const {
        auto* src = bank->Source(entry);
        return src ? static_cast<int>(src->voices().size()) : -1;
    }
    SoundLogic* bank;
};

TEST_F(SoundBankTest, GameBankHoldsEveryEntryWithItsClip) {
    // Asserted rather than expected, because the loop below relies on 30 entries.
    ASSERT_EQ(bank->EntryCount(), 30);
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        auto* src = bank->Source(i);
        ASSERT_NE(src, nullptr);
        ASSERT_TRUE(src->clip);
        EXPECT_TRUE(src->clip->decoded);
        EXPECT_GT(src->clip->length(), 0.05f);
        EXPECT_LT(src->clip->length(), 3.5f);
        // Placed 2 m apart under the bank.
        EXPECT_FLOAT_EQ(src->transform().position().x, 2.0f * i);
        EXPECT_EQ(src->transform().parent(), &bank->transform());
    }
}

TEST_F(SoundBankTest, AmbienceStartsOnceAtItsOwnVolume) {
    // The template's volume is read before playing. The 0.2 passed below must be ignored, so the
    // source is compared with this value and not with a fixed number.
    const float own = bank->Source(0)->volume;
    bank->PlaySound(0, 0.2f);
    EXPECT_TRUE(bank->Source(0)->isPlaying());
    EXPECT_FLOAT_EQ(bank->Source(0)->volume, own);
    bank->PlaySound(0, 0.2f);
    // The ambience was already running, so the second call must not stack another voice on it,
    // unlike the one-shots in the next test.
    EXPECT_EQ(Voices(0), 1);
}

TEST_F(SoundBankTest, OneShotsOverlapAndKeepTheirVolume) {
    bank->PlaySound(2, 1);
    bank->PlaySound(2, 1);
    EXPECT_EQ(Voices(2), 2);
    bank->PlaySound(5, 0.5f);
    EXPECT_FLOAT_EQ(bank->Source(5)->volume, 0.5f);
    Step(30);   // later plays of other entries leave it
    EXPECT_FLOAT_EQ(bank->Source(5)->volume, 0.5f);
}

TEST_F(SoundBankTest, OutOfRangeNegativeAndDisabledPlaysDoNothing) {
    auto* rec = world.Service<eng::Audio>().recorder();
    ASSERT_NE(rec, nullptr);
    // Drops what was recorded so far, so that the list shows only what the calls below cause.
    rec->ClearCalls();
    bank->PlaySound(30, 1);
    bank->PlaySound(-1, 1);
    bank->PlaySound(-30, 1);
    bank->SetVolume(-2, 0.1f);
    bank->PauseSound(-1);
    EXPECT_TRUE(rec->calls().empty());

    bank->PlaySound(3, 1);
    bank->SetAudioEnable(false);   // pauses everything
    EXPECT_FALSE(bank->Source(3)->isPlaying());
    bank->PlaySound(4, 1);
    // A play made while sound is off is dropped, not kept for later.
    EXPECT_EQ(Voices(4), 0);
    bank->SetAudioEnable(true);    // restarts only the ambience
    EXPECT_TRUE(bank->Source(0)->isPlaying());
    EXPECT_FALSE(bank->Source(3)->isPlaying());
}

TEST_F(SoundBankTest, VoicesComeFromTheVoiceEntriesOnly) {
    // The entry varies from call to call, hence the many draws: if all five are equally likely,
    // the chance that a given one is missed 200 times is 0.8 to the power of 200, far too small to
    // make the test flicker.
    for (int i = 0; i < 200; ++i) bank->PlayVoice();
    int total = 0;
    for (int e = 7; e <= 11; ++e) {
        EXPECT_GT(Voices(e), 0) << e;
        total += Voices(e);
    }
    // The sum must be exact, which shows that no call was lost or went to an entry outside 7 to
    // 11; the neighbours 6 and 12 are checked as well.
    EXPECT_EQ(total, 200);
    EXPECT_EQ(Voices(12), 0);
    EXPECT_EQ(Voices(6), 0);
}

TEST_F(SoundBankTest, MissingTemplateKeepsItsSlotSilent) {
    auto* gappy = world.CreateObject("Gappy")->AddComponent<GappyBank>();
    ASSERT_EQ(gappy->EntryCount(), 5);
    EXPECT_EQ(gappy->Source(3), nullptr);
    gappy->PlaySound(3, 1);   // silent
    gappy->PlaySound(4, 1);   // still the auto-loader
    ASSERT_NE(gappy->Source(4), nullptr);
    EXPECT_EQ(gappy->Source(4)->clipName(), "AutoLader");
    EXPECT_EQ(gappy->Source(4)->voices().size(), 1u);
}

TEST_F(SoundBankTest, LobbyAndTitleBanksLogTheirPlaysAndIgnoreMissingEntries) {
    auto* lobby = world.CreateObject("Lobby")->AddComponent<SoundLobby>();
    auto* title = world.CreateObject("Title")->AddComponent<SoundTitle>();
    EXPECT_EQ(lobby->EntryCount(), 2);
    EXPECT_EQ(title->EntryCount(), 1);
    EXPECT_EQ(lobby->Source(1)->clipName(), "Coin");
    lobby->OnSwingSound();   // entries 15, 16, 1 or 14: only 1 exists here
    title->PlayVoice();      // 7..11: nothing
    EXPECT_TRUE(world.log().Contains("PlaySound = "));
    lobby->PlaySound(1, 1);
    // The swing above may already have picked entry 1, so either one or two voices are right.
    EXPECT_GE(lobby->Source(1)->voices().size(), 1u);
    // The monster death goes to the game bank even from the lobby bank.
    lobby->OnMonsterDieSound();
    // The death picks one of two entries, so only the sum is fixed. Voices reads the fixture's
    // game bank, not the lobby bank that was called.
    EXPECT_EQ(Voices(17) + Voices(18), 1);
}

TEST_F(SoundBankTest, MusicHolderPlaysItsTemplateOnceAtStart) {
    auto* go = world.CreateObject("BGM");
    auto* bgm = go->AddComponent<BGMManager>();
    // Assigned before the first step, because the holder reads its template at start.
    bgm->mAudioSrc = world.resources().Load<eng::JsonAsset>("Sound/prefSoundResult");
    Step();
    EXPECT_TRUE(world.log().Contains("PlaySound = prefSoundResult"));
    EXPECT_TRUE(world.log().Contains("PlayOneShot = Result"));
    // A single child shows that the template was instantiated under the holder exactly once.
    ASSERT_EQ(go->transform().childCount(), 1);
}

}  // namespace
