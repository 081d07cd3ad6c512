#pragma once

#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/NineSliceSprite.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "ui/FloatEventArgs.h"
#include "ui/UIShadowedLabel.h"

// A horizontal slider: a thumb dragged along a track, Value from 0 to maxValue, and an optional
// bubble above the thumb showing the value (or its percentage) while the thumb is held. The
// ends of the track snap: the first and last hundredth give exactly 0 and maxValue.
// SliderValueChangedEvent carries the ratio along the track, in [0, 1], not the value.
class UISlider : public engine::Node {
public:
    static constexpr float CAPTURE_MARGIN = 50.0f;
    static constexpr float SNAP_RATIO = 0.01f;
    static constexpr float VALUE_LABEL_OFFSET = 90.0f;

    // valueStringFormat is a NumberFormat format ("0", "0.0").
    UISlider(const std::string& overlayElementName, float initialValue, float maxValue,
             bool showValue, bool showValueAsPercentage, std::string valueStringFormat, float width,
             float height);

    float Value;

    engine::Event<const FloatEventArgs&> SliderValueChangedEvent;

    bool IsSliding() const { return _isSliding; }
    const std::shared_ptr<engine::Sprite>& GetThumb() const { return _thumbSprite; }
    const std::shared_ptr<engine::NineSliceSprite>& GetTrack() const { return _trackSprite; }
    // None without showValue.
    const std::shared_ptr<UIShadowedLabel>& GetValueLabel() const { return _valueLabel; }
    // How far above the track the bubble stands (VALUE_LABEL_OFFSET unless set).
    void SetValueLabelOffset(float offset);

    bool OnTouchBegan(const engine::Touch& touch) override;
    void OnTouchMoved(const engine::Touch& touch) override;
    void OnTouchEnded(const engine::Touch& touch) override;
    void OnTouchCancelled(const engine::Touch& touch) override;

private:
    void MoveThumbTo(float x);
    void StopSliding();
    void ShowValueText(float ratio);

    std::shared_ptr<engine::NineSliceSprite> _trackSprite;
    std::shared_ptr<engine::Sprite> _thumbSprite;
    std::shared_ptr<engine::Sprite> _thumbOverlaySprite;
    bool _isSliding = false;
    float _maxValue;
    std::shared_ptr<engine::Sprite> _labelBg;
    std::shared_ptr<UIShadowedLabel> _valueLabel;
    bool _showValue;
    bool _showValueAsPercentage;
    std::string _valueStringFormat;
};
