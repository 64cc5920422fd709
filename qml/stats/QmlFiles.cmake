# The statistics screen: heat map, number cards, growth chart and created-cards chart.
cardloom_qml_files(stats
    StatsScreen.qml
    HeatMapCard.qml
    ScalarCard.qml
    StatsChart.qml
    IntervalSelector.qml
)
