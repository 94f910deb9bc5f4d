// The client library: several worlds in one process against a room server.
#include "tests/engine/net/NetFixture.h"

#include <cmath>

using namespace nettest;
using eng::NetTarget;
using eng::NetFail;

namespace {

// Drives several client devices through one room server and checks what each of them sees.
// Components placed on network objects turn every call they receive into a short text line, so a
// test can compare what arrived, in what order and from whom. A test adds devices, puts them in a
// room, acts on one device, waits until the effect shows on the others, and then checks exact
// values. Waiting matters because effects on another device arrive some frames later, while
// effects on the acting device are mostly checked at once.
struct SoldierProbe : eng::Component {
    std::vector<std::string> got;
    void OnCreate() override {
        if (auto* v = GetComponent<eng::NetView>()) {
            v->RegisterCall("OnShootRPC", this, &SoldierProbe::OnShootRPC);
            v->RegisterCall("OnNameRPC", this, &SoldierProbe::OnNameRPC);
        }
    }
    void OnShootRPC(int viewID, int targetID, float power, bool head, eng::Vec3 aim, const eng::NetCallInfo& info) {
        // Power is scaled by ten and cut to an integer so that the text compares exactly: 12.5
        // becomes "125" and 500 becomes "5000".
        got.push_back("shoot " + std::to_string(viewID) + "/" + std::to_string(targetID) + "/" +
                      std::to_string(static_cast<int>(power * 10)) + "/" + (head ? "head" : "body") + "/" +
                      std::to_string(static_cast<int>(aim.z)) + " from " + std::to_string(info.sender));
    }
    // Takes no NetCallInfo, unlike the shoot handler, so the sender has to be read from the view
    // while the call is running. This covers the second way of learning who called.
    void OnNameRPC(std::string name, eng::Vec2 at) {
        got.push_back("name " + name + " " + std::to_string(static_cast<int>(at.x)) + " from " +
                      std::to_string(GetComponent<eng::NetView>()->currentSender()));
    }
};
ENG_COMPONENT(SoldierProbe) {}

struct MatchProbe : eng::Component {
    bool startedFlag = false;
    int calls = 0;
    bool firstCallFoundStarted = false;
    std::vector<std::string> got;
    void OnCreate() override {
        auto* v = GetComponent<eng::NetView>();
        v->RegisterCall("OnPlayTimeRPC", this, &MatchProbe::OnPlayTimeRPC);
        v->RegisterCall("OnRequestZoneInfoRPC", this, &MatchProbe::OnRequestZoneInfoRPC);
    }
    void OnStart() override { startedFlag = true; }
    void OnPlayTimeRPC(int t, const eng::NetCallInfo& info) {
        // The counter is raised in the test itself, so the started flag is copied on the first
        // call alone. Later calls cannot hide a first call that came before OnStart.
        if (calls++ == 0) firstCallFoundStarted = startedFlag;
        got.push_back("time " + std::to_string(t) + " from " + std::to_string(info.sender));
    }
    void OnRequestZoneInfoRPC(bool force, const eng::NetCallInfo& info) {
        got.push_back("zone? from " + std::to_string(info.sender));
    }
};
ENG_COMPONENT(MatchProbe) {}

// Sits before the view in its template and reads it while being created.
struct EarlyReader : eng::Component {
    // Stays at -1 if OnCreate did not run, which keeps that case apart from a view that had some
    // other id at creation.
    int idAtCreate = -1;
    bool mineAtCreate = false;
    void OnCreate() override {
        auto* v = GetComponent<eng::NetView>();
        idAtCreate = v->viewId();
        mineAtCreate = v->isMine();
    }
};
ENG_COMPONENT(EarlyReader) {}

// Gives null until the object exists on that device, so tests poll it to wait for a remote copy
// and check it again to prove removal.
eng::NetView* SoldierView(Device& d, int viewId) { return d.net->FindView(viewId); }
// Null when the view or the probe is missing. Tests wait for a non-null result before they read
// the probe's list without a check.
SoldierProbe* ProbeOf(Device& d, int viewId) {
    auto* v = d.net->FindView(viewId);
    return v ? v->GetComponent<SoldierProbe>() : nullptr;
}

// Walks one two-seat room through its states (one player, full, one seat free but closed, open
// again), because the cause of a refused join depends on the state at that moment.
TEST_F(NetTest, RoomOperationsAndTheirFailureCauses) {
    auto& a = Add("alice");
    auto& b = Add("bob");
    auto& c = Add("carol");
    ASSERT_TRUE(Create(a, "duo", 2));
    EXPECT_TRUE(a.rec.Has("created"));
    EXPECT_TRUE(a.rec.Has("joined"));
    EXPECT_TRUE(a.net->isMasterClient());
    EXPECT_EQ(a.net->localActor(), 1);
    EXPECT_EQ(a.net->room()->maxPlayers, 2);

    ASSERT_TRUE(Connect(c));
    ASSERT_TRUE(c.net->JoinLobby());
    ASSERT_TRUE(Until([&] { return c.net->insideLobby() && c.net->roomList().size() == 1; }));
    EXPECT_EQ(c.net->roomList()[0].name, "duo");
    EXPECT_EQ(c.net->roomList()[0].playerCount, 1);
    EXPECT_EQ(c.net->roomList()[0].maxPlayers, 2);
    // Alice and carol are counted. Bob has been added but nothing here has connected him yet.
    EXPECT_EQ(c.net->playersOnline(), 2);

    struct Case {
        const char* what;
        std::function<bool()> start;
        const char* callback;
        NetFail cause;
    };
    // The lambdas do nothing until start() runs in the loop, so each request meets the room as it
    // is then: "duo" exists and still has a free seat.
    const std::vector<Case> before = {
        {"room name taken", [&] { return c.net->CreateRoom("duo", 4); }, "createFailed", NetFail::NameTaken},
        {"unknown room", [&] { return c.net->JoinRoom("nowhere"); }, "joinFailed", NetFail::RoomUnknown},
    };
    for (auto& k : before) {
        // Clearing first matters because "joinFailed" is expected in more than one case; an old
        // line would end the wait before the new answer came.
        c.rec.lines.clear();
        ASSERT_TRUE(k.start()) << k.what;
        ASSERT_TRUE(Until([&] { return c.rec.Has(k.callback); })) << k.what;
        EXPECT_EQ(c.rec.lastFail, k.cause) << k.what;
        // A refused create or join must leave the client in the lobby, ready to try again without
        // connecting anew.
        EXPECT_TRUE(c.net->insideLobby()) << k.what;
    }

    ASSERT_TRUE(Join(b, "duo"));
    EXPECT_EQ(b.net->localActor(), 2);
    EXPECT_FALSE(b.net->isMasterClient());
    // Bob's own join being complete does not mean alice has heard of it, so her side is waited for
    // before her player list is read.
    ASSERT_TRUE(Until([&] { return a.rec.Has("entered 2"); }));
    ASSERT_EQ(b.net->players().size(), 2u);
    EXPECT_EQ(b.net->FindPlayer(1)->nickname, "alice");
    EXPECT_EQ(a.net->FindPlayer(2)->nickname, "bob");

    // Bob has taken the second of two seats. The join that could have worked earlier now fails as
    // full, and the random join finds nothing because "duo" is the one room there is.
    const std::vector<Case> after = {
        {"full room", [&] { return c.net->JoinRoom("duo"); }, "joinFailed", NetFail::RoomFull},
        {"no open room with space", [&] { return c.net->JoinRandomRoom(); }, "randomFailed", NetFail::NoMatch},
    };
    for (auto& k : after) {
        c.rec.lines.clear();
        ASSERT_TRUE(k.start()) << k.what;
        ASSERT_TRUE(Until([&] { return c.rec.Has(k.callback); })) << k.what;
        EXPECT_EQ(c.rec.lastFail, k.cause) << k.what;
    }

    ASSERT_TRUE(b.net->LeaveRoom());
    // Waiting for alice to see the departure shows that the seat is free again. The next refusal
    // can then be blamed on the closed room and not on a full one.
    ASSERT_TRUE(Until([&] { return b.rec.Has("left") && a.rec.Has("playerLeft 2"); }));
    EXPECT_FALSE(b.net->inRoom());
    EXPECT_EQ(b.net->localPlayer(), nullptr);
    EXPECT_TRUE(a.net->SetRoomOpen(false));
    // The call returns before the server has dealt with the change, so a few frames pass before
    // carol tries the door.
    Frames(5);
    c.rec.lines.clear();
    ASSERT_TRUE(c.net->JoinRoom("duo"));
    ASSERT_TRUE(Until([&] { return c.rec.Has("joinFailed"); }));
    EXPECT_EQ(c.rec.lastFail, NetFail::RoomClosed);

    // Actor numbers rise and are never handed out twice in a room.
    EXPECT_TRUE(a.net->SetRoomOpen(true));
    Frames(5);
    ASSERT_TRUE(Join(c, "duo"));
    // Alice was 1 and bob 2. Bob's number is not reused although he has left, so carol gets 3.
    EXPECT_EQ(c.net->localActor(), 3);
}

TEST_F(NetTest, MasterPassesToTheLowestRemainingActorAndLeaversLoseTheirObjects) {
    auto& a = Add("a");
    auto& b = Add("b");
    auto& c = Add("c");
    ASSERT_TRUE(Create(a, "r"));
    ASSERT_TRUE(Join(b, "r"));
    ASSERT_TRUE(Join(c, "r"));
    // Actor 1's first view has id 1001, and actor 2's would be 2001; the tests below look objects
    // up by these numbers.
    ASSERT_NE(a.net->Instantiate("PlayerSoldier", {1, 0, 0}, eng::Quat(1, 0, 0, 0)), nullptr);
    ASSERT_TRUE(Until([&] { return SoldierView(b, 1001) && SoldierView(c, 1001); }));
    // A Ref turns false once its object is destroyed, so it can still be tested after the removal,
    // where a plain pointer could not.
    eng::Ref<eng::GameObject> copyOnB(&SoldierView(b, 1001)->gameObject());

    ASSERT_TRUE(a.net->LeaveRoom());
    ASSERT_TRUE(Until([&] { return b.rec.Has("master 2") && c.rec.Has("master 2"); }));
    EXPECT_TRUE(b.net->isMasterClient());
    EXPECT_FALSE(c.net->isMasterClient());
    EXPECT_EQ(c.net->masterClient()->actorNumber, 2);
    // The leaver's soldier went on every device, with the game hook first.
    EXPECT_EQ(b.rec.removed, std::vector<std::string>{"soldier_1"});
    // The hook has already run at this point, but the object itself is given two more frames to go
    // before the Ref is tested.
    Frames(2);
    EXPECT_FALSE(copyOnB);
    EXPECT_EQ(SoldierView(c, 1001), nullptr);
    EXPECT_TRUE(b.rec.Has("playerLeft 1"));
}

TEST_F(NetTest, InstantiationReachesALateJoinerWithIdenticalViewIds) {
    auto& a = Add("a");
    auto& b = Add("b");
    ASSERT_TRUE(Create(a, "r"));
    // The last argument is the group, which the late joiner must receive unchanged. This template
    // carries two views, so it takes ids 1001 and 1002.
    eng::GameObject* mine = a.net->Instantiate("PlayerSoldier", {3, 0, 4}, eng::Quat(1, 0, 0, 0), 2);
    ASSERT_NE(mine, nullptr);
    eng::GameObject* plain = a.net->Instantiate("PlayerSoldier02", {0, 0, 0}, eng::Quat(1, 0, 0, 0));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(plain->GetComponent<eng::NetView>(), nullptr);  // a view is added where the template has none
    // A refused template gives null and uses up no view id: the added view before it is 1003 and
    // the early soldier after it gets 1004.
    EXPECT_EQ(a.net->Instantiate("Forbidden", {0, 0, 0}, eng::Quat(1, 0, 0, 0)), nullptr);
    ASSERT_NE(a.net->Instantiate("EarlySoldier", {0, 0, 0}, eng::Quat(1, 0, 0, 0)), nullptr);
    EXPECT_TRUE(a.rec.Has("spawned PlayerSoldier by 1"));
    // Lets the spawns reach the server before b joins, so that b gets them as a late joiner and
    // not as live messages.
    Frames(5);

    ASSERT_TRUE(Join(b, "r"));
    // Three, not four: the forbidden template must not show up here either.
    ASSERT_TRUE(Until([&] { return b.rec.spawned.size() == 3; }));
    EXPECT_EQ(b.rec.spawned[0].templateName, "PlayerSoldier");
    EXPECT_EQ(b.rec.spawned[0].viewIds, (std::vector<int>{1001, 1002}));
    EXPECT_EQ(b.rec.spawned[0].group, 2);
    EXPECT_EQ(b.rec.spawned[1].viewIds, std::vector<int>{1003});
    for (int id : {1001, 1002, 1003}) {
        auto* va = a.net->FindView(id);
        auto* vb = b.net->FindView(id);
        ASSERT_TRUE(va && vb) << id;
        EXPECT_EQ(va->gameObject().name(), vb->gameObject().name());
        EXPECT_TRUE(va->isMine());
        // Both sides agree that actor 1 is the owner, but isMine is true just on the owner's
        // device.
        EXPECT_FALSE(vb->isMine());
        EXPECT_EQ(vb->ownerActor(), 1);
    }
    EXPECT_EQ(SoldierView(b, 1001)->transform().position(), eng::Vec3(3, 0, 4));

    // Views have their ids while the object is being created, on both sides.
    auto* early = a.net->FindView(1004);
    ASSERT_TRUE(early);
    auto* remoteEarly = b.net->FindView(1004);
    ASSERT_TRUE(remoteEarly);
    EXPECT_EQ(early->GetComponent<EarlyReader>()->idAtCreate, 1004);
    EXPECT_TRUE(early->GetComponent<EarlyReader>()->mineAtCreate);
    EXPECT_EQ(remoteEarly->GetComponent<EarlyReader>()->idAtCreate, 1004);
    EXPECT_FALSE(remoteEarly->GetComponent<EarlyReader>()->mineAtCreate);

    // Leaving destroys the leaver's own copies of every network object.
    eng::Ref<eng::GameObject> copy(&SoldierView(b, 1001)->gameObject());
    ASSERT_TRUE(b.net->LeaveRoom());
    // The lookup fails straight after leaving, with no frame in between, while the object itself
    // is checked two frames later.
    EXPECT_EQ(b.net->FindView(1001), nullptr);
    Frames(2);
    EXPECT_FALSE(copy);
}

TEST_F(NetTest, CallsReachTheirTargetsWithTheSenderStamped) {
    auto& a = Add("a");
    auto& b = Add("b");
    auto& c = Add("c");
    ASSERT_TRUE(Create(a, "r"));
    ASSERT_TRUE(Join(b, "r"));
    ASSERT_TRUE(Join(c, "r"));
    ASSERT_TRUE(a.net->Instantiate("PlayerSoldier", {}, eng::Quat(1, 0, 0, 0)));
    ASSERT_TRUE(b.net->Instantiate("PlayerSoldier", {}, eng::Quat(1, 0, 0, 0)));
    // All three devices must hold both soldiers first. The checks below use the probes without
    // testing for null, and a missing copy could not record its call.
    ASSERT_TRUE(Until([&] {
        for (auto* d : {&a, &b, &c})
            if (!ProbeOf(*d, 1001) || !ProbeOf(*d, 2001)) return false;
        return true;
    }));

    // All: the sender runs it at once, inside the call.
    ASSERT_TRUE(SoldierView(a, 1001)->Call("OnShootRPC", NetTarget::All, 1001, 2001, 12.5f, true, eng::Vec3(0, 0, 9)));
    // No frame has run since the call, so this line can come from local execution alone.
    EXPECT_EQ(ProbeOf(a, 1001)->got, std::vector<std::string>{"shoot 1001/2001/125/head/9 from 1"});
    // Others: everyone but the sender.
    ASSERT_TRUE(SoldierView(b, 2001)->Call("OnNameRPC", NetTarget::Others, std::string("bob"), eng::Vec2(7, 0)));
    // Master from a guest: only the master.
    ASSERT_TRUE(SoldierView(b, 2001)->Call("OnShootRPC", NetTarget::Master, 2001, -1, 500.0f, false, eng::Vec3(0, 0, 1)));
    // Master from the master: at once, nothing sent.
    ASSERT_TRUE(SoldierView(a, 1001)->Call("OnNameRPC", NetTarget::Master, std::string("me"), eng::Vec2(1, 1)));
    EXPECT_EQ(ProbeOf(a, 1001)->got.back(), "name me 1 from 1");

    // The counts follow from the targets. Soldier 2001 gets two calls on a (Others and Master) but
    // one on c (Others), and soldier 1001 gets one on b and one on c.
    ASSERT_TRUE(Until([&] {
        return ProbeOf(b, 1001)->got.size() == 1 && ProbeOf(c, 1001)->got.size() == 1 && ProbeOf(a, 2001)->got.size() == 2 &&
               ProbeOf(c, 2001)->got.size() == 1;
    }));
    // Extra frames give a stray or doubled call time to appear; without them the exact comparisons
    // below could pass too early.
    Frames(10);
    EXPECT_EQ(ProbeOf(b, 1001)->got, std::vector<std::string>{"shoot 1001/2001/125/head/9 from 1"});
    EXPECT_EQ(ProbeOf(c, 1001)->got, ProbeOf(b, 1001)->got);
    // Also fixes the order: b sent the name before the shot, and the master must run them that way
    // round.
    EXPECT_EQ(ProbeOf(a, 2001)->got, (std::vector<std::string>{"name bob 7 from 2", "shoot 2001/-1/5000/body/1 from 2"}));
    EXPECT_EQ(ProbeOf(c, 2001)->got, std::vector<std::string>{"name bob 7 from 2"});
    // Bob hears nothing on his own soldier, since Others leaves out the sender and the Master call
    // ran on a.
    EXPECT_TRUE(ProbeOf(b, 2001)->got.empty());
    EXPECT_EQ(ProbeOf(a, 1001)->got.size(), 2u);

    // Refused before sending: another device's view, wrong arity, bad values.
    EXPECT_FALSE(SoldierView(b, 1001)->Call("OnNameRPC", NetTarget::All, std::string("x"), eng::Vec2(0, 0)));
    // This call and the next are made on a's own view, so ownership cannot be the reason for the
    // refusal. What stops them is the 300-character string and the NaN power.
    EXPECT_FALSE(SoldierView(a, 1001)->Call("OnNameRPC", NetTarget::All, std::string(300, 'x'), eng::Vec2(0, 0)));
    EXPECT_FALSE(SoldierView(a, 1001)->Call("OnShootRPC", NetTarget::Others, 1, 2, std::nanf(""), false, eng::Vec3(0)));
    // Handlers whose argument types differ are not run (and the call is counted as dropped).
    const auto dropped = b.net->stats().droppedCalls;
    // An int stands where the handler takes a string. The sender still accepts the call; the
    // mismatch comes to light on the receiving device.
    ASSERT_TRUE(SoldierView(a, 1001)->Call("OnNameRPC", NetTarget::Others, 5, eng::Vec2(0, 0)));
    ASSERT_TRUE(Until([&] { return b.net->stats().droppedCalls > dropped; }));
    EXPECT_EQ(ProbeOf(b, 1001)->got.size(), 1u);
}

TEST_F(NetTest, PropertiesMergeLocallyAtOnceAndOnlyOwnersWriteThem) {
    auto& a = Add("a");
    auto& b = Add("b");
    Device& outside = Add("o");
    ASSERT_TRUE(Connect(outside));
    EXPECT_FALSE(outside.net->SetPlayerProperties(0, {{"score", 1}}));  // outside a room: ignored
    EXPECT_EQ(outside.net->localPlayer(), nullptr);

    ASSERT_TRUE(Create(a, "r"));
    ASSERT_TRUE(Join(b, "r"));
    ASSERT_TRUE(b.net->SetPlayerProperties(2, {{"score", 40}, {"kill", 2}}));
    EXPECT_EQ(b.net->localPlayer()->Get("score"), 40);  // at once
    EXPECT_TRUE(b.rec.Has("props 2 score=40"));
    // Bob is actor 2 and not the master, so another player's properties, the room's properties and
    // the open flag are all closed to him.
    EXPECT_FALSE(b.net->SetPlayerProperties(1, {{"score", 999}}));
    EXPECT_FALSE(b.net->SetRoomProperties({{"MapType", std::string("1")}}));
    EXPECT_FALSE(b.net->SetRoomOpen(false));
    ASSERT_TRUE(b.net->SetTeam(2));
    EXPECT_FALSE(b.net->SetTeam(2));  // unchanged: not written

    // Score and kill went out in one write and the team in another. Waiting for kill and team
    // therefore covers both writes, and the score can be read directly afterwards.
    ASSERT_TRUE(Until([&] {
        const auto* p = a.net->FindPlayer(2);
        return p && p->Get("kill") == 2 && p->team == 2;
    }));
    EXPECT_EQ(a.net->FindPlayer(2)->Get("score"), 40);
    // The second argument is what a missing key yields; without it the result is 0, as the next
    // check shows for a's unset score.
    EXPECT_EQ(a.net->FindPlayer(2)->Get("respawn", -1), -1);
    EXPECT_EQ(a.net->localPlayer()->Get("score"), 0);
    EXPECT_TRUE(a.rec.Has("props 2 team=2"));

    ASSERT_TRUE(a.net->SetRoomProperties({{"RoomState", std::string("1")}, {"n", 3}}));
    EXPECT_FALSE(a.net->SetRoomProperties({{"curScn", std::string("NotAScene")}}));
    // "n" was written together with "RoomState", so once it is here the other can be read with
    // at(), which would throw on a missing key.
    ASSERT_TRUE(Until([&] { return b.net->room()->props.contains("n"); }));
    EXPECT_EQ(std::get<std::string>(b.net->room()->props.at("RoomState")), "1");
    EXPECT_FALSE(b.net->room()->props.contains("curScn"));
}

TEST_F(NetTest, SceneViewsAreControlledByTheMaster) {
    auto& a = Add("a");
    auto& b = Add("b");
    ASSERT_TRUE(Create(a, "r"));
    ASSERT_TRUE(Join(b, "r"));
    for (auto* d : {&a, &b}) {
        // Several worlds share the process, so the device's own world is made current while its
        // scene loads. Scene sync is not switched on in this test, hence each device loads by
        // hand.
        eng::World::Scope s(*d->world);
        d->world->scenes().LoadScene("Room");
    }
    Frames(2);
    // View 5 comes with the scene, so both devices find it under the same id without any
    // Instantiate.
    auto* va = a.net->FindView(5);
    auto* vb = b.net->FindView(5);
    ASSERT_TRUE(va && vb);
    EXPECT_TRUE(va->isSceneView());
    EXPECT_TRUE(va->isMine());
    EXPECT_FALSE(vb->isMine());
    EXPECT_FALSE(vb->Call("OnPlayTimeRPC", NetTarget::Others, 10));  // a guest may not speak for the match
    // The same guest on the same view may still address the master. The refusal above concerns the
    // target, not the view as a whole.
    ASSERT_TRUE(vb->Call("OnRequestZoneInfoRPC", NetTarget::Master, true));
    ASSERT_TRUE(va->Call("OnPlayTimeRPC", NetTarget::Others, 299));
    auto* pa = va->GetComponent<MatchProbe>();
    auto* pb = vb->GetComponent<MatchProbe>();
    ASSERT_TRUE(Until([&] { return pa->got.size() == 1 && pb->got.size() == 1; }));
    EXPECT_EQ(pa->got[0], "zone? from 2");
    EXPECT_EQ(pb->got[0], "time 299 from 1");
}

TEST_F(NetTest, SyncedSceneLoadHoldsTheQueueUntilTheNewSceneHasStarted) {
    auto& a = Add("a");
    auto& b = Add("b");
    a.net->SetAutoSyncScene(true);
    b.net->SetAutoSyncScene(true);
    ASSERT_TRUE(Create(a, "r"));
    ASSERT_TRUE(Join(b, "r"));

    // b holds its queue until both the scene entry and the call have arrived,
    // so that it hears them in one frame.
    b.net->SetMessageQueueRunning(false);
    ASSERT_TRUE(a.net->LoadLevel("Room"));
    // Steps a alone, so that its new scene is up and its queue runs again before it sends the
    // call.
    for (int i = 0; i < 3; ++i) a.Step();
    ASSERT_EQ(a.world->scenes().activeScene()->name(), "Room");
    EXPECT_TRUE(a.net->messageQueueRunning());
    ASSERT_TRUE(a.net->FindView(5)->Call("OnPlayTimeRPC", NetTarget::Others, 300));
    ASSERT_TRUE(Until([&] { return b.net->queuedMessages() >= 2; }));
    // The messages have arrived but are not acted on while the queue is held, so b has not changed
    // scene.
    ASSERT_EQ(b.world->scenes().activeScene()->name(), "Menu");

    // b hears "curScn" and the call in one frame: it loads, and holds the call.
    b.net->SetMessageQueueRunning(true);
    b.Step();
    EXPECT_FALSE(b.net->messageQueueRunning());
    ASSERT_EQ(b.world->scenes().activeScene()->name(), "Room");
    auto* probe = b.net->FindView(5)->GetComponent<MatchProbe>();
    ASSERT_NE(probe, nullptr);
    // The call came right behind the scene entry, yet it must wait: the probe exists now but its
    // OnStart has not run.
    EXPECT_EQ(probe->calls, 0);
    b.Step();  // start pass, then the network step resumes the queue
    EXPECT_TRUE(b.net->messageQueueRunning());
    // Exactly one: the held call was neither lost nor run twice.
    ASSERT_EQ(probe->calls, 1);
    EXPECT_TRUE(probe->firstCallFoundStarted);
    EXPECT_EQ(probe->got[0], "time 300 from 1");
}

TEST_F(NetTest, LateJoinerFollowsTheRoomSceneBeforeItsObjectsArrive) {
    auto& a = Add("a");
    auto& b = Add("b");
    a.net->SetAutoSyncScene(true);
    b.net->SetAutoSyncScene(true);
    ASSERT_TRUE(Create(a, "r"));
    ASSERT_TRUE(a.net->LoadLevel("Room"));
    // Lets a finish changing scene before it spawns the soldier, so the object belongs to the new
    // scene.
    Frames(3);
    ASSERT_TRUE(a.net->Instantiate("PlayerSoldier", {}, eng::Quat(1, 0, 0, 0)));
    Frames(3);
    ASSERT_TRUE(Join(b, "r"));
    ASSERT_TRUE(Until([&] { return b.net->FindView(1001) != nullptr; }));
    // The soldier copy lives in the followed scene, not in the menu it left.
    EXPECT_EQ(b.world->scenes().activeScene()->name(), "Room");
    EXPECT_EQ(b.net->FindView(1001)->gameObject().scene(), b.world->scenes().activeScene());
}

// Followers load only scenes of their build list, even where the scene file
// exists and a server lets the name through.
TEST_F(NetTest, SceneFollowTakesOnlyBuildListScenes) {
    auto config = DefaultConfig();
    config.buildList.push_back("Secret");
    // This server's list includes "Secret" while the clients' does not, so a refusal has to come
    // from the following client.
    StartServer(config);
    auto& a = Add("a");
    auto& b = Add("b");
    a.net->SetAutoSyncScene(true);
    b.net->SetAutoSyncScene(true);
    // Capture is on before the scene name is sent, so that the refusal message can be found later.
    b.world->log().SetCapture(true);
    ASSERT_TRUE(Create(a, "r"));
    ASSERT_TRUE(Join(b, "r"));
    ASSERT_TRUE(a.net->SetRoomProperties({{"curScn", std::string("Secret")}}));
    // Proves that b did receive the entry. Staying in the menu is then its own decision and not a
    // message still on its way.
    ASSERT_TRUE(Until([&] { return b.rec.Has("roomProps curScn"); }));
    Frames(2);
    EXPECT_EQ(b.world->scenes().activeScene()->name(), "Menu");
    EXPECT_TRUE(b.world->log().Contains("the room's scene is not in this build"));
    // A listed scene is followed afterwards, which shows that the refusal did not switch following
    // off.
    ASSERT_TRUE(a.net->SetRoomProperties({{"curScn", std::string("Arena")}}));
    ASSERT_TRUE(Until([&] { return b.world->scenes().activeScene()->name() == "Arena"; }));
}

TEST_F(NetTest, OwnerStateReachesCopiesInterpolated) {
    auto& a = Add("a");
    auto& b = Add("b");
    ASSERT_TRUE(Create(a, "r"));
    ASSERT_TRUE(Join(b, "r"));
    eng::GameObject* mine = a.net->Instantiate("PlayerSoldier", {0, 0, 0}, eng::Quat(1, 0, 0, 0));
    ASSERT_TRUE(mine);
    ASSERT_TRUE(Until([&] { return SoldierView(b, 1001) != nullptr; }));
    eng::Transform& copy = SoldierView(b, 1001)->transform();

    // The owner walks 1 m per frame along x for 30 frames, then stops at 30.
    std::vector<float> seen;
    // Thirty frames of walking, then thirty standing still, so the copy, which trails the owner,
    // can catch up while it is still being sampled.
    for (int i = 1; i <= 60; ++i) {
        if (i <= 30) mine->transform().SetPosition({static_cast<float>(i), 0, 0});
        StepAll();
        seen.push_back(copy.position().x);
    }
    ASSERT_TRUE(Until([&] { return std::fabs(copy.position().x - 30) < 1e-3f; }));
    // Between updates the copy moves smoothly: never backwards, and through
    // values between the owner's (whole-metre) samples, not only on them.
    int between = 0;
    for (std::size_t i = 1; i < seen.size(); ++i) {
        // The small margin forgives float rounding, not a real step back.
        EXPECT_GE(seen[i] + 1e-4f, seen[i - 1]);
        // Counts frames in which the copy is off the whole metres. At 12.48 the distance to 12 is
        // 0.48 and counts; at 12.004 it is 0.004 and does not. A copy that jumped from sample to
        // sample would score zero.
        between += std::fabs(seen[i] - std::round(seen[i])) > 0.01f ? 1 : 0;
    }
    EXPECT_GT(between, 5);
    EXPECT_GT(a.net->stats().sentSyncs, 0u);
}

TEST_F(NetTest, ClientsOfAnotherGameVersionNeverMeet) {
    auto& cur = Add("cur");
    auto& old = Add("old");
    ASSERT_TRUE(Create(cur, "r"));
    ASSERT_TRUE(old.net->ConnectUsingSettings("0.8"));
    ASSERT_TRUE(Until([&] { return old.net->connected(); }));
    ASSERT_TRUE(old.net->JoinLobby());
    ASSERT_TRUE(Until([&] { return old.net->insideLobby(); }));
    EXPECT_TRUE(old.net->roomList().empty());
    // The player on the other version is connected too but is not counted.
    EXPECT_EQ(old.net->playersOnline(), 1);
    // Asking by exact name fails as well, so the room is out of reach and not just left off the
    // list.
    ASSERT_TRUE(old.net->JoinRoom("r"));
    ASSERT_TRUE(Until([&] { return old.rec.Has("joinFailed"); }));
    EXPECT_EQ(old.rec.lastFail, NetFail::RoomUnknown);

    // No version at all: the server refuses, and says why.
    auto& none = Add("none");
    ASSERT_TRUE(none.net->ConnectUsingSettings(""));
    ASSERT_TRUE(Until([&] { return none.rec.Has("connectFailed"); }));
    EXPECT_EQ(none.rec.failCause, "no client version");
    EXPECT_FALSE(none.net->connected());
}

TEST_F(NetTest, LosingTheServerDisconnectsAndClearsTheRoom) {
    auto& a = Add("a");
    ASSERT_TRUE(Create(a, "r"));
    // The object belongs to a itself; the Ref shows later that losing the server removes a
    // device's own objects too.
    eng::Ref<eng::GameObject> mine(a.net->Instantiate("PlayerSoldier", {}, eng::Quat(1, 0, 0, 0)));
    ASSERT_TRUE(mine);
    server.reset();  // says goodbye to every peer
    ASSERT_TRUE(Until([&] { return a.rec.Has("disconnected"); }));
    EXPECT_EQ(a.net->state(), eng::NetState::Disconnected);
    EXPECT_FALSE(a.net->inRoom());
    Frames(2);
    EXPECT_FALSE(mine);

    // Nobody listening: the attempt fails (bounded by the connect time-out).
    a.net->settings().connectTimeoutMs = 300;
    a.rec.lines.clear();
    ASSERT_TRUE(a.net->ConnectUsingSettings("0.9"));
    ASSERT_TRUE(Until([&] { return a.rec.Has("connectFailed"); }));
    EXPECT_EQ(a.rec.failCause, "no answer from the server");
    EXPECT_NE(a.net->stateText().find("Disconnected (no answer from the server)"), std::string::npos);

    // An attempt that cannot start is reported from the next frame, not inside the call.
    a.rec.lines.clear();
    EXPECT_FALSE(a.net->Connect("", 5055, "0.9"));
    EXPECT_FALSE(a.rec.Has("connectFailed"));
    a.Step();
    EXPECT_EQ(a.rec.Count("connectFailed"), 1);
    EXPECT_EQ(a.rec.failCause, "no server address");
    // A second frame shows that the failure is reported once and not again on each frame.
    a.Step();
    EXPECT_EQ(a.rec.Count("connectFailed"), 1);
}

}  // namespace
