/*
 * Checks who hears an Event, in what order, and what happens when handlers change the event, throw
 * or destroy objects while it is being raised. A raise works through a snapshot of the subscribers
 * in subscription order, so edits show from the next raise on. Plain structs cover the basic
 * rules; behaviours in a world add lifetimes, where a handler goes silent once its subscriber or
 * its owner is destroyed.
 */
#include <gtest/gtest.h>

#include "engine/event/Event.h"
#include "tests/engine/scene/CoreTestKit.h"

namespace evac::coretest {
namespace {

// A plain (non-object) subscriber: never treated as destroyed.
struct Counter {
  std::string name;
  std::vector<std::string>* log;
  void On(int v) { log->push_back(name + std::to_string(v)); }
  // A second method on the same object, to show that unsubscribing matches the method as well as
  // the object.
  void Other(int v) { log->push_back(name + "-other" + std::to_string(v)); }
};

TEST(Event, SubscribeUnsubscribeAndRaiseOrder) {
  std::vector<std::string> log;
  Counter a{"a", &log}, b{"b", &log};
  Event<int> e;
  e.Raise(1);  // nobody listens: nothing happens
  EXPECT_FALSE(e.HasSubscribers());

  e.Subscribe(&a, &Counter::On);
  e.Subscribe(&b, &Counter::On);
  e.Subscribe(&a, &Counter::On);  // twice: runs twice
  e.Raise(1);
  EXPECT_EQ(log, (Lines{"a1", "b1", "a1"}));

  log.clear();
  e.Unsubscribe(&a, &Counter::On);      // removes the last copy
  e.Unsubscribe(&b, &Counter::Other);   // never subscribed: no-op
  Counter c{"c", &log};
  e.Unsubscribe(&c, &Counter::On);      // a stranger: no-op
  e.Raise(2);
  // Had the first copy of a been removed instead, the log would read b2, a2.
  EXPECT_EQ(log, (Lines{"a2", "b2"}));
  EXPECT_EQ(e.subscriberCount(), 2u);
}

// Edits the event from inside its own handlers; AddPartner needs partner set, since it subscribes
// that object.
struct SelfEditing {
  Event<int>* event;
  std::vector<std::string>* log;
  SelfEditing* partner = nullptr;
  void AddPartner(int v) {
    log->push_back("add" + std::to_string(v));
    event->Subscribe(partner, &SelfEditing::Partner);
    event->Unsubscribe(this, &SelfEditing::AddPartner);
  }
  void Partner(int v) { log->push_back("partner" + std::to_string(v)); }
  void Throw(int) { throw MissingReference(); }
  void ClearAll(int) {
    log->push_back("clear");
    event->Clear();
  }
};

TEST(Event, ChangesMadeDuringARaiseTakeEffectFromTheNextRaise) {
  std::vector<std::string> log;
  Event<int> e;
  SelfEditing partner{&e, &log};
  SelfEditing editor{&e, &log, &partner};
  e.Subscribe(&editor, &SelfEditing::AddPartner);
  e.Subscribe(&partner, &SelfEditing::Partner);
  // The snapshot holds AddPartner and one Partner. While it runs, a second Partner is added and
  // AddPartner removes itself, so the next raise logs partner2 twice.
  e.Raise(1);
  EXPECT_EQ(log, (Lines{"add1", "partner1"}));
  log.clear();
  e.Raise(2);
  EXPECT_EQ(log, (Lines{"partner2", "partner2"}));

  log.clear();
  e.Subscribe(&editor, &SelfEditing::ClearAll);
  e.Raise(3);  // the snapshot still runs to its end
  EXPECT_EQ(log, (Lines{"partner3", "partner3", "clear"}));
  EXPECT_FALSE(e.HasSubscribers());
}

TEST(Event, AThrowingHandlerEndsTheRaiseAndTheEventStaysUsable) {
  std::vector<std::string> log;
  Event<int> e;
  SelfEditing s{&e, &log};
  Counter a{"a", &log}, b{"b", &log};
  e.Subscribe(&a, &Counter::On);
  e.Subscribe(&s, &SelfEditing::Throw);
  e.Subscribe(&b, &Counter::On);
  EXPECT_THROW(e.Raise(1), MissingReference);
  // The exception leaves Raise before b has its turn.
  EXPECT_EQ(log, (Lines{"a1"}));
  // If the throw left the event marked as being raised, this removal would be put off and the next
  // raise would throw again.
  e.Unsubscribe(&s, &SelfEditing::Throw);  // not deferred: the raise is over
  e.Raise(2);
  EXPECT_EQ(log, (Lines{"a1", "a2", "b2"}));
}

// A behaviour that raises an event from Update; its listener destroys it.
class Raiser : public Behaviour {
 public:
  // The event lives inside the component, so destroying the raiser from a handler puts the running
  // event itself at stake.
  Event<int> fired;
  void Update() override { fired.Raise(7); }
};
class Listener : public Behaviour {
 public:
  std::vector<std::string> heard;
  Ref<Raiser> raiser;
  void OnFired(int v) {
    heard.push_back(name() + std::to_string(v));
    // Destroy does not take effect at once: the next line, and the second listener after it, still
    // reach the object through raiser.
    World::Current().Destroy(&raiser->gameObject());
    World::Current().Destroy(&raiser->gameObject());  // twice is once
  }
};

class EventWithObjects : public CoreFixture {
 protected:
  EventWithObjects() {
    // The type registry outlives a single test while this constructor runs for each one, so the
    // types are registered just the first time. They are registered together, so finding one name
    // is enough.
    if (!TypeRegistry::Instance().Find("CoreRaiser")) {
      RegisterComponent<Raiser, Behaviour>("CoreRaiser");
      RegisterComponent<Listener, Behaviour>("CoreListener");
    }
  }
};

TEST_F(EventWithObjects, AHandlerThatDestroysTheRaiserLetsTheRaiseFinish) {
  Raiser* raiser = world.CreateGameObject("Raiser")->AddComponent<Raiser>();
  Listener* first = world.CreateGameObject("L1")->AddComponent<Listener>();
  Listener* second = world.CreateGameObject("L2")->AddComponent<Listener>();
  for (Listener* l : {first, second}) {
    l->raiser = raiser;
    raiser->fired.Subscribe(l, &Listener::OnFired);
  }
  // A Ref turns empty when its object is destroyed, which the raw pointer cannot show.
  Ref<Raiser> raiserRef = raiser;
  Frame();
  // The text is the listener's name followed by the raised value: "L1" and 7.
  EXPECT_EQ(first->heard, (Lines{"L17"}));
  EXPECT_EQ(second->heard, (Lines{"L27"}));
  EXPECT_FALSE(raiserRef);
  EXPECT_TRUE(Bugs().empty());
}

TEST_F(EventWithObjects, ADestroyedSubscriberIsSkippedAndDropped) {
  Event<int> e;
  Listener* gone = world.CreateGameObject("Gone")->AddComponent<Listener>();
  Listener* kept = world.CreateGameObject("Kept")->AddComponent<Listener>();
  Raiser* raiser = world.CreateGameObject("Raiser")->AddComponent<Raiser>();
  // OnFired dereferences raiser, so each listener that may be called needs it set.
  gone->raiser = raiser;
  kept->raiser = raiser;
  e.Subscribe(gone, &Listener::OnFired);
  e.Subscribe(kept, &Listener::OnFired);
  world.Destroy(&gone->gameObject());
  // The frame carries out the destruction asked for above.
  Frame();
  e.Raise(1);
  EXPECT_EQ(kept->heard, (Lines{"Kept1"}));
  // A new subscriber (maybe at the dead one's address) does not bring it back.
  Listener* fresh = world.CreateGameObject("Fresh")->AddComponent<Listener>();
  // Kept's handler has already asked for the raiser's destruction, but no frame has run since, so
  // the pointer is still usable.
  fresh->raiser = raiser;
  e.Subscribe(fresh, &Listener::OnFired);
  // Kept and Fresh; the entry of the destroyed listener is gone.
  EXPECT_EQ(e.subscriberCount(), 2u);
}

TEST_F(EventWithObjects, APlainHandlerTiedToItsOwnerGoesWithTheOwner) {
  std::vector<std::string> log;
  Counter state{"state", &log}, free{"free", &log};
  GameObject* owner = world.CreateGameObject("Owner");
  GameObject* other = world.CreateGameObject("Other");
  Event<int> e;
  // The third argument ties the handler to an object's lifetime, which a plain struct has no way
  // to report itself.
  e.Subscribe(&state, &Counter::On, *owner);
  e.Subscribe(&state, &Counter::Other, *other);
  e.Subscribe(&free, &Counter::On);
  e.Raise(1);
  EXPECT_EQ(log, (Lines{"state1", "state-other1", "free1"}));

  log.clear();
  // Object, method and owner must all match for a removal.
  e.Unsubscribe(&state, &Counter::Other, *owner);  // another owner's: no-op
  e.Unsubscribe(&state, &Counter::Other, *other);
  world.Destroy(owner);
  Frame();
  e.Raise(2);
  EXPECT_EQ(log, (Lines{"free2"})) << "the owner is gone, so is its handler";
  e.Subscribe(&free, &Counter::Other);
  EXPECT_EQ(e.subscriberCount(), 2u) << "the dead owner's handler is dropped at the next subscription";
}

}  // namespace
}  // namespace evac::coretest
