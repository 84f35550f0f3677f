/*
 * Registers the component classes of zombies, level phases and fog with the engine's type system,
 * each under a text name and with Behaviour as its base.
 */
#include "engine/reflect/TypeBuilder.h"
#include "game/GameTypes.h"
#include "game/enemies/EnemyComponents.h"
#include "game/enemies/EnemyHealthSystem.h"
#include "game/enemies/EnemyInteractions.h"
#include "game/enemies/EnemyMaterialActions.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/enemies/FogInteractions.h"
#include "game/enemies/Phase.h"
#include "game/enemies/PhaseSystem.h"

namespace evac {

// The zombie's states have no entry here: they are plain objects held by EnemyStateMachine, which
// shows selected values of theirs through its own Reflect.
void RegisterEnemyTypes() {
  // zombies
  RegisterComponent<EnemyStateMachine, Behaviour>("EnemyStateMachine");
  RegisterComponent<EnemyComponents, Behaviour>("EnemyComponents");
  RegisterComponent<EnemyHealthSystem, Behaviour>("EnemyHealthSystem");
  RegisterComponent<EnemyMaterialActions, Behaviour>("EnemyMaterialActions");
  RegisterComponent<EnemyInteractions, Behaviour>("EnemyInteractions");

  // level phases and fog
  RegisterComponent<Phase, Behaviour>("Phase");
  RegisterComponent<PhaseSystem, Behaviour>("PhaseSystem");
  RegisterComponent<FogInteractions, Behaviour>("FogInteractions");
}

}  // namespace evac
