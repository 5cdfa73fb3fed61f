object DemoForm: TBrokenDemoForm
  Left = 100
  Top = 100
  Width = 320
  Height = 200
  Caption = 'Demo'
  Colour = clRed
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OnCreate = FormCreate
  OnMouseDown = FormMouseDown
  object BoomButton: TButton
    Left = 16
    Top = 16
    Width = 120
    Height = 32
    Caption = 'Boom'
    TabOrder = 0
    OnClick = BoomButtonClick
  end
end
