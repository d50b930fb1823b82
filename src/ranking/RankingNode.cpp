#include "ranking/RankingNode.h"

#include "platform/scene/FieldBinder.h"
#include "platform/ui/Label.h"

namespace ranking {

void RankingNode::Describe(platform::FieldBinder& b) {
  b.Ref("NoText", NoText);
  b.Ref("NameText", NameText);
  b.Ref("ScoreText", ScoreText);
}

}  // namespace ranking
