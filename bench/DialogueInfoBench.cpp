// Topic infos: placing 20,000 infos of one topic as a load does, each after
// the previous one its record names (BM_LoadChainedInfos), against making the
// same infos and appending them to a plain vector (BM_AppendInfosToVector);
// ordering a list of 100,000 infos of 1,000 topics by topic for the
// version-control window (BM_OrderInfosByTopic), against a plain loop that
// appends each info to its topic's vector (found in a hash map) and copies
// the vectors back (BM_AppendInfosByTopic). The goal for both ratios is 3x
// at most.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kChainedInfos = 20000;
constexpr uint32_t kTopics = 1000;
constexpr uint32_t kInfosPerTopic = 100;

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  InitMessageHandler(true, false, true, true, nullptr);
  QRNDataHandler::Create();
}

// Infos made as a load makes them: with the record's form ID, none of their own.
QRNTopicInfo* NewInfo(uint32_t formID) {
  FormThreadMarks& marks = FormThreadMarks::Get();
  const bool constructing = marks.m_constructingFromRecord;
  marks.m_constructingFromRecord = true;
  auto* info = new QRNTopicInfo();
  marks.m_constructingFromRecord = constructing;
  info->SetFormID(formID, false);
  return info;
}

void BM_LoadChainedInfos(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    QRNTopic topic;
    topic.SetInitialized(false);
    uint32_t previous = 0;
    for (uint32_t i = 0; i < kChainedInfos; ++i) {
      QRNTopicInfo* info = NewInfo(0x10000 + i);
      topic.AddLoadedInfo(info, previous);
      previous = info->GetFormID();
    }
    benchmark::DoNotOptimize(topic.GetInfoAt(kChainedInfos - 1));
  }
}
BENCHMARK(BM_LoadChainedInfos)->Unit(benchmark::kMillisecond);

void BM_AppendInfosToVector(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    std::vector<std::unique_ptr<QRNTopicInfo>> infos;
    for (uint32_t i = 0; i < kChainedInfos; ++i) infos.emplace_back(NewInfo(0x10000 + i));
    benchmark::DoNotOptimize(infos.back().get());
  }
}
BENCHMARK(BM_AppendInfosToVector)->Unit(benchmark::kMillisecond);

struct OrderWorld {
  std::vector<std::unique_ptr<QRNTopic>> m_topics;
  std::vector<QRNForm*> m_list;  // every info, shuffled

  OrderWorld() {
    Setup();
    uint32_t formID = 0x100000;
    std::vector<QRNForm*> all;
    for (uint32_t t = 0; t < kTopics; ++t) {
      m_topics.push_back(std::make_unique<QRNTopic>());
      QRNTopic* topic = m_topics.back().get();
      topic->SetInitialized(false);
      uint32_t previous = 0;
      for (uint32_t i = 0; i < kInfosPerTopic; ++i) {
        QRNTopicInfo* info = NewInfo(formID++);
        topic->AddLoadedInfo(info, previous);
        previous = info->GetFormID();
        all.push_back(info);
      }
    }
    std::shuffle(all.begin(), all.end(), std::mt19937(157));
    m_list = all;
  }
};

OrderWorld& World() {
  static OrderWorld* world = new OrderWorld();
  return *world;
}

void BM_OrderInfosByTopic(benchmark::State& state) {
  OrderWorld& world = World();
  QRNFormList list;
  for (auto _ : state) {
    state.PauseTiming();
    list.Clear(false);
    for (QRNForm* form : world.m_list) list.Add(form);
    state.ResumeTiming();
    OrderInfosByTopic(list);
    benchmark::DoNotOptimize(list[0]);
  }
}
BENCHMARK(BM_OrderInfosByTopic)->Unit(benchmark::kMillisecond);

void BM_AppendInfosByTopic(benchmark::State& state) {
  OrderWorld& world = World();
  QRNFormList list;
  for (auto _ : state) {
    state.PauseTiming();
    list.Clear(false);
    for (QRNForm* form : world.m_list) list.Add(form);
    state.ResumeTiming();
    std::unordered_map<const QRNTopic*, std::vector<QRNForm*>> groups;
    std::vector<const QRNTopic*> order;
    for (uint32_t i = 0; i < list.GetSize(); ++i) {
      const QRNTopic* topic = static_cast<QRNTopicInfo*>(list[i])->GetOwnerTopic();
      std::vector<QRNForm*>& group = groups[topic];
      if (group.empty()) order.push_back(topic);
      group.push_back(list[i]);
    }
    uint32_t at = 0;
    for (const QRNTopic* topic : order) {
      for (QRNForm* form : groups[topic]) list[at++] = form;
    }
    benchmark::DoNotOptimize(list[0]);
  }
}
BENCHMARK(BM_AppendInfosByTopic)->Unit(benchmark::kMillisecond);

}  // namespace
